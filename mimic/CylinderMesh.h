#pragma once
// Turns the polyline of a mimic strand into a solid tube, rebuilt from scratch every frame: one ring
// of verticeCount vertices around every point but the last, with a radius from the line's width
// curve, ring joined to ring by triangles and the end closed by a fan to the last point. It relies
// on a LineRenderer and a ProceduralMesh (our mesh filter and mesh in one) on the same object.
//
// The layout is fixed on purpose, odd parts included: the ring-to-ring seam does not wrap (the
// triangles at j = v − 1 run diagonally into the next ring) and the fan leaves out the wedge between
// the last ring's last and first vertex. Rings turn by +angle about the segment (a positive turn in
// our left-handed frame), which with these index orders makes every face of a tube lying at any
// angle other than straight up look outwards.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/LineRenderer.h"
#include "platform/visual/MeshRenderer.h"

#include <vector>

class CylinderMesh : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> myLine;
    // Vertices per ring [Limit: 1..kMaxVertices]; a smaller value builds nothing, a larger one
    // builds kMaxVertices.
    static constexpr int kMaxVertices = 256;
    int verticeCount = 8;
    // Degrees between neighbouring ring vertices, 360 / verticeCount, set at every build.
    float angle = 0;
    engine::Ref<engine::ProceduralMesh> myFilter;
    engine::Ref<engine::ProceduralMesh> mesh;

    void onStart() override;
    void onFrame() override;

    // One build from the line's current points. With fewer than two points the mesh is left as it is.
    void build();

    // The triangle layout, shared by build() and the tests: appends the indices of a tube over n
    // points with v vertices per ring (n >= 2).
    static void appendTriangles(int n, int v, std::vector<int>& out);

    static void reflect(engine::TypeBuilder<CylinderMesh>& t);

private:
    // The point and ring counts the mesh's triangle list was written for.
    int layoutPoints_ = -1;
    int layoutRing_ = -1;
};
