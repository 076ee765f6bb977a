#pragma once
// Triangle meshes of the primitive shapes, built on the CPU. Sizes match the physics colliders:
// box and plane 1 x 1 (the plane lies in XZ facing +Y), sphere of diameter 1, capsule and cylinder
// of diameter 1 and height 2 along Y; all centred on the origin. Triangles are clockwise seen from
// outside, like every mesh of our left-handed world.
#include "platform/core/Math.h"
#include "platform/visual/MeshRenderer.h"

#include <cstdint>
#include <vector>

namespace engine {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices;
};

MeshData buildPrimitive(MeshRenderer::Shape shape);

// A copy of a procedural mesh that a GPU can take, into out (whose storage is reused: meshes that
// change every frame are copied every frame): indices out of range are dropped, and missing
// normals are computed.
void meshDataFrom(const ProceduralMesh& mesh, MeshData& out);

}  // namespace engine
