/*
 * Connects colliders to the physics world of their scene. Enabling one hands it to PhysicsWorld,
 * which builds the Bullet shape and sets record_; disabling it gives that shape up again. The hit
 * structs find their object through the collider they carry. The reflect functions expose the
 * shape fields by name: plain fields are compared by the world at its next step, while mesh data
 * goes through setters that raise a version.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/CharacterMover.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

#include <atomic>

namespace engine {

namespace {
// Atomic, so colliders created on different threads still get different serials.
std::atomic<uint64_t> nextSerial{1};
}

Collider::Collider() : serial_(nextSerial++) {}
Collider::~Collider() = default;

PhysicsBody* Collider::attachedBody() const {
    PhysicsBody* b = object().get<PhysicsBody>();
    // A disabled body counts as none, and the world then treats the collider as a fixed shape.
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

void Collider::onEnable() { world().system<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
    // During teardown the physics system may be gone already; then there is nothing to be removed
    // from.
    if (auto* pw = world().findSystem<PhysicsWorld>()) pw->remove(*this);
}

SceneObject* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }
SceneObject* CollisionInfo::object() const { return collider ? &collider->object() : nullptr; }
PhysicsBody* ControllerHit::body() const { return collider ? collider->attachedBody() : nullptr; }
SceneObject* ControllerHit::object() const { return collider ? &collider->object() : nullptr; }

void Collider::reflect(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("center", &Collider::center);
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.field("isTrigger", &BoxCollider::isTrigger);
    t.field("center", &BoxCollider::center);
    t.field("size", &BoxCollider::size);
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    t.field("isTrigger", &SphereCollider::isTrigger);
    t.field("center", &SphereCollider::center);
    t.field("radius", &SphereCollider::radius);
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    t.field("isTrigger", &CapsuleCollider::isTrigger);
    t.field("center", &CapsuleCollider::center);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    t.field("isTrigger", &MeshCollider::isTrigger);
    t.field("center", &MeshCollider::center);
    t.property<std::vector<Vec3>>(
        "vertices", [](const MeshCollider& m) { return m.vertices; },
        [](MeshCollider& m, std::vector<Vec3> v) {
            // Without a new version, a replacement with the same counts would look unchanged to
            // the world and keep the old shape.
            m.vertices = std::move(v);
            m.markChanged();
        });
    t.property<std::vector<int>>(
        "triangles", [](const MeshCollider& m) { return m.triangles; },
        [](MeshCollider& m, std::vector<int> v) {
            m.triangles = std::move(v);
            m.markChanged();
        });
}

REGISTER_COMPONENT(Collider)
REGISTER_COMPONENT(BoxCollider)
REGISTER_COMPONENT(SphereCollider)
REGISTER_COMPONENT(CapsuleCollider)
REGISTER_COMPONENT(MeshCollider)

}  // namespace engine
