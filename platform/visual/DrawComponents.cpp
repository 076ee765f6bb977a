/*
 * Supplies the camera's matrices and picking rays, the upkeep of procedural meshes, and the
 * registration of the camera and mesh components with their data fields. The camera maths is
 * left-handed with +Z forward, and the mesh normals follow the same convention.
 */
#include "platform/core/World.h"
#include "platform/visual/Camera.h"
#include "platform/visual/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// --- camera --------------------------------------------------------------------------------

Mat4 Camera::projection(float aspect) const {
    // Left-handed: the camera looks down +Z.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Mat4 Camera::view() const {
    const Transform& t = transform();
    Vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

// Builds the point at depth 1 in camera space, so scaling it by nearClip puts the origin on the
// near plane. The centre (0.5, 0.5) gives (0, 0, 1); with a 60 degree view and aspect 2, the right
// edge (1, 0.5) gives x of about 1.155.
Ray Camera::viewportPointToRay(Vec2 vp, float aspect) const {
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    Vec3 local((vp.x * 2 - 1) * tanHalf * aspect, (vp.y * 2 - 1) * tanHalf, 1.0f);
    const Transform& t = transform();
    return {t.position() + t.rotation() * (local * nearClip), normalized(t.rotation() * local)};
}

Camera* Camera::main(const World& world) {
    SceneObject* o = world.findByTag("MainCamera");
    // Null when no object is found or when the tagged one has no camera, so callers must check.
    return o ? o->get<Camera>() : nullptr;
}

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    // The data keys are "near" and "far", unlike the member names.
    t.field("near", &Camera::nearClip);
    t.field("far", &Camera::farClip);
    t.field("depth", &Camera::depth);
    t.field("background", &Camera::background);
    t.field("viewport", &Camera::viewport);
}
REGISTER_COMPONENT(Camera)

// --- meshes --------------------------------------------------------------------------------

void ProceduralMesh::clear() {
    vertices.clear();
    triangles.clear();
    normals.clear();
    markChanged();
}

void ProceduralMesh::recalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    // Leftover indices that don't fill a triangle are ignored, and a triangle with an index out of
    // range is skipped.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || size_t(a) >= vertices.size() || size_t(b) >= vertices.size() ||
            size_t(c) >= vertices.size())
            continue;
        // Clockwise front faces in a left-handed frame: this cross product points out of the front.
        Vec3 n = glm::cross(vertices[size_t(b)] - vertices[size_t(a)], vertices[size_t(c)] - vertices[size_t(a)]);
        // The cross product is added unnormalized, so larger triangles weigh more at a shared
        // vertex. Corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1), facing a camera that looks
        // along +Z.
        normals[size_t(a)] += n;
        normals[size_t(b)] += n;
        normals[size_t(c)] += n;
    }
    for (auto& n : normals) n = normalized(n);
    markChanged();
}

void ProceduralMesh::reflect(TypeBuilder<ProceduralMesh>& t) {
    t.field("vertices", &ProceduralMesh::vertices);
    t.field("triangles", &ProceduralMesh::triangles);
    t.field("normals", &ProceduralMesh::normals);
}
REGISTER_COMPONENT(ProceduralMesh)

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("shape", &MeshRenderer::shape);
    t.field("color", &MeshRenderer::color);
    t.field("emissive", &MeshRenderer::emissive);
    t.field("texture", &MeshRenderer::texture);
    t.field("textureScale", &MeshRenderer::textureScale);
}
REGISTER_COMPONENT(MeshRenderer)

}  // namespace engine
