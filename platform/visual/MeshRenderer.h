#pragma once
// What the renderer draws for an object: a primitive shape, or the object's procedural mesh, in a
// plain colour. Headless runs keep the state. Primitive sizes follow the colliders: box and plane
// 1 x 1 (the plane in XZ, facing +Y), sphere of diameter 1, capsule and cylinder of diameter 1 and
// height 2 along Y, all centred on the object and scaled by its transform.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <string>
#include <vector>

namespace engine {

// Vertices, triangles (three indices each, clockwise seen from the front in our left-handed
// world) and normals, built by code every frame where needed.
class ProceduralMesh : public Component {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    std::vector<Vec3> normals;

    void clear();
    // Area-weighted vertex normals from the triangles.
    void recalculateNormals();
    // Grows with every change, so a renderer knows when to upload again.
    uint64_t version() const { return version_; }
    void markChanged() { ++version_; }

    static void reflect(TypeBuilder<ProceduralMesh>& t);

private:
    uint64_t version_ = 0;
};

class MeshRenderer : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Cylinder, Plane, Mesh };
    Shape shape = Shape::Box;
    Color color{0.8f, 0.8f, 0.8f, 1};
    // Glowing surfaces ignore lighting and fog.
    bool emissive = false;
    // A picture laid over the colour (multiplied), a PNG of the content folder ("textures/snow.png";
    // "" for none). It is projected from the world's three axes, so it needs no texture
    // coordinates and stays the same size however the shape is scaled: one repeat every
    // textureScale metres.
    std::string texture;
    float textureScale = 1;

    static void reflect(TypeBuilder<MeshRenderer>& t);
};

template <>
struct EnumNames<MeshRenderer::Shape> {
    static constexpr std::pair<MeshRenderer::Shape, const char*> names[] = {
        {MeshRenderer::Shape::Box, "box"},           {MeshRenderer::Shape::Sphere, "sphere"},
        {MeshRenderer::Shape::Capsule, "capsule"},   {MeshRenderer::Shape::Cylinder, "cylinder"},
        {MeshRenderer::Shape::Plane, "plane"},       {MeshRenderer::Shape::Mesh, "mesh"}};
};

}  // namespace engine
