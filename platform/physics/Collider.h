#pragma once
// Colliders: the shapes of an object in the physics world. A collider follows its object's world
// transform (position, rotation and scale); `center` is an offset in the object's local space.
// An enabled collider on an object active in the scene is in the world; disabling it, deactivating
// its object or removing the object takes it out.
//
// A trigger volume (isTrigger) blocks nothing; each physics step it reports to the components of
// its own object onTriggerEnter, onTriggerStay and onTriggerLeave for every non-trigger collider it
// overlaps, and to the other collider's object the same with the trigger as the argument. Enter
// and the first stay come in the same step; leave comes in the first step without overlap.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <vector>

namespace engine {

class PhysicsBody;
struct ColliderRecord;  // the physics world's side of a collider

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0};

    // The physics body on the same object that moves this collider, if any (and enabled).
    PhysicsBody* attachedBody() const;
    // True while the collider takes part in the physics world.
    bool inWorld() const { return record_ != nullptr; }
    // A stable number for ordering results: creation order.
    uint64_t serial() const { return serial_; }

    void onEnable() override;
    void onDisable() override;

    static void reflect(TypeBuilder<Collider>& t);

    ~Collider() override = 0;

protected:
    Collider();
    ColliderRecord* record_ = nullptr;

private:
    friend class PhysicsWorld;
    uint64_t serial_;
};

// An axis-aligned box in the object's space, `size` long on each side (before the object's scale).
class BoxCollider : public Collider {
public:
    Vec3 size{1};
    static void reflect(TypeBuilder<BoxCollider>& t);
};

// Scaled by the largest of the object's scale factors.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void reflect(TypeBuilder<SphereCollider>& t);
};

// Upright along the object's Y axis; `height` is the whole height, caps included (a height below
// twice the radius makes a sphere).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    static void reflect(TypeBuilder<CapsuleCollider>& t);
};

// A triangle mesh (three indices per triangle). With no vertices of its own it takes the object's
// procedural mesh, else the primitive shape of the object's mesh renderer. Meant for things that
// do not move under physics: a mesh collider never gives a dynamic body its shape.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    // Call after changing the vertices or triangles from code, so the world rebuilds the shape.
    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }
    static void reflect(TypeBuilder<MeshCollider>& t);

private:
    uint64_t version_ = 0;
};

// A collision reported to the components of both bodies' objects when they start touching.
struct CollisionInfo {
    Collider* collider = nullptr;  // the other collider
    PhysicsBody* body = nullptr;   // the other collider's body, if any
    Vec3 point{0};                 // a contact point in the world
    Vec3 normal{0};                // from the other collider towards this one
    Vec3 relativeVelocity{0};      // this body's velocity minus the other's
    SceneObject* object() const;
};

}  // namespace engine
