// What a scene's bake is made of: the static, non-trigger colliders on the walkable layers, in
// world space. Shapes follow the physics world's reading of each collider, so the mesh lies
// where the floors and walls collide.
#include "platform/nav/NavSettings.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/visual/Primitives.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Builds one bit per named layer: layer 3 sets 1 << 3, which is 8. Unknown names are reported and
// skipped, so a list with no known name gives 0, which matches no layer at all.
uint32_t walkableMask(const World& world) {
    const NavSettings* s = world.findComponent<NavSettings>();
    if (!s || s->walkableLayers.empty()) return kAllLayers;
    uint32_t mask = 0;
    for (const std::string& name : s->walkableLayers) {
        int layer = physics::layerIndex(name);
        if (layer < 0)
            std::fprintf(stderr, "%s\n",
                         oneLine("navigation: " + s->object().path() + ": NavSettings walkableLayers: no layer " +
                                 quotedName(name) + " in content/layers.json")
                             .c_str());
        else
            mask |= 1u << layer;
    }
    return mask;
}

// Copies the indices into a vector of int, the type addMesh takes.
void addPrimitive(NavGeometry& g, const Mat4& toWorld, MeshRenderer::Shape shape) {
    MeshData md = buildPrimitive(shape);
    std::vector<int> tris(md.indices.begin(), md.indices.end());
    g.addMesh(toWorld, md.positions, tris);
}

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Appends the triangles of one collider; a kind not handled below adds nothing.
void addCollider(NavGeometry& g, const Collider& c) {
    const Transform& t = c.transform();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        // A box goes through the full matrix, so it takes on the object's scale and shear.
        g.addBox(glm::translate(t.localToWorld(), c.center), box->size);
        return;
    }
    // Round shapes keep their size in the world whatever the object's scale, as in physics.
    Vec3 s = t.lossyScale();
    // Position and rotation only: the scale is left out here and put into the diameters below.
    Mat4 placed = glm::translate(Mat4(1), t.transformPoint(c.center)) * glm::mat4_cast(t.rotation());
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        float d = 2 * sphere->radius * std::max(maxAbs(s.x, s.y), std::fabs(s.z));
        addPrimitive(g, glm::scale(placed, Vec3(d)), MeshRenderer::Shape::Sphere);
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        // The primitive is 1 across and 2 high; its caps stretch, its footprint stays exact.
        float d = 2 * capsule->radius * maxAbs(s.x, s.z);
        // The height is at least the diameter, so a short capsule becomes a ball. Radius 0.5 and
        // height 3 at scale 1 give a y scale of 1.5 on the primitive, which makes it 3 high.
        float h = std::max(capsule->height * std::fabs(s.y), d);
        addPrimitive(g, glm::scale(placed, Vec3(d, h / 2, d)), MeshRenderer::Shape::Capsule);
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        Mat4 toWorld = glm::translate(t.localToWorld(), c.center);
        // The collider's own triangles win, then the object's ProceduralMesh, then its primitive
        // shape. A renderer of Shape::Mesh with neither of the others adds nothing.
        if (!mesh->vertices.empty())
            g.addMesh(toWorld, mesh->vertices, mesh->triangles);
        else if (auto* pm = c.object().get<ProceduralMesh>())
            g.addMesh(toWorld, pm->vertices, pm->triangles);
        else if (auto* mr = c.object().get<MeshRenderer>(); mr && mr->shape != MeshRenderer::Shape::Mesh)
            addPrimitive(g, toWorld, mr->shape);
    }
}

}  // namespace

NavGeometry NavSystem::sceneGeometry() const {
    NavGeometry g;
    uint32_t mask = walkableMask(world_);
    for (Collider* c : world_.findComponents<Collider>()) {
        const SceneObject& o = c->object();
        if (!c->enabled() || c->isTrigger || !o.isStatic()) continue;
        // The range test must come before the shift, which is undefined for a negative count or
        // one of 32 and more.
        if (o.layer() < 0 || o.layer() >= 32 || !(mask & (1u << o.layer()))) continue;
        addCollider(g, *c);
    }
    return g;
}

NavBakeSettings NavSystem::sceneSettings() const {
    // Copies only the NavBakeSettings part of the component; the layer list is read separately by
    // walkableMask.
    if (auto* s = world_.findComponent<NavSettings>()) return static_cast<const NavBakeSettings&>(*s);
    return {};
}

// Disabled links are left out, so a link number in a bake error counts enabled links only.
std::vector<NavLink> NavSystem::sceneLinks() const {
    std::vector<NavLink> links;
    for (OffMeshLink* l : world_.findComponents<OffMeshLink>())
        if (l->enabled()) links.push_back(l->link());
    return links;
}

NavBakeReport NavSystem::bake() { return bake(sceneGeometry()); }

// Lets a caller supply its own triangles while settings and links still come from the scene.
NavBakeReport NavSystem::bake(const NavGeometry& geometry) { return bake(geometry, sceneSettings(), sceneLinks()); }

NavBakeReport bakeNavigation(World& world) { return world.system<NavSystem>().bake(); }

}  // namespace engine
