#pragma once
// Private to platform/physics: the Bullet side of the physics world. Never include it elsewhere.
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace engine {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
// Bullet's upcast reads through a null pointer.
inline btRigidBody* asRigid(btCollisionObject* o) { return o ? btRigidBody::upcast(o) : nullptr; }

// What a collider's Bullet object was built from; any difference means building it again.
struct BuildKey {
    int kind = -1;  // 0 box, 1 sphere, 2 capsule, 3 mesh, 4 mover
    Vec4 dims{0};
    Vec3 scale{1};
    Vec3 center{0};
    uint64_t meshVersion = 0;
    size_t meshSize = 0;
    bool trigger = false;
    int layer = 0;
    // Only for a body's shape:
    bool isBody = false;
    bool kinematic = false;
    float mass = 0;
    bool gravity = true;
    int ccd = 0;
    float drag = 0, angularDrag = 0;
    // Scale read back from a rotated pose wobbles in the last bits: that is no change of shape.
    bool sameAs(const BuildKey& o) const {
        Vec3 d = glm::abs(scale - o.scale);
        return kind == o.kind && dims == o.dims && std::max({d.x, d.y, d.z}) < 1e-4f && center == o.center &&
               meshVersion == o.meshVersion && meshSize == o.meshSize && trigger == o.trigger && layer == o.layer &&
               isBody == o.isBody && kinematic == o.kinematic && mass == o.mass && gravity == o.gravity &&
               ccd == o.ccd && drag == o.drag && angularDrag == o.angularDrag;
    }
};

struct BodyRecord {
    PhysicsBody* body = nullptr;
    btRigidBody* rigid = nullptr;  // the body's rigid body: its collider's, or the bare one
    // A body whose object has no box, sphere or capsule collider still falls and takes forces: a
    // small shape that collides with nothing carries its mass.
    std::unique_ptr<btCollisionShape> bareShape;
    std::unique_ptr<btRigidBody> bare;
    BuildKey bareKey;
    Mat4 barePose{0};
    // The motion of the last rigid body, handed on when the body changes shape.
    btVector3 linear{0, 0, 0}, angular{0, 0, 0};
};

struct ColliderRecord {
    Collider* collider = nullptr;
    BuildKey key;
    Mat4 pose{0};  // the object's world matrix when last synced
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a body's shape
    BodyRecord* body = nullptr;                 // when this is a body's shape
    std::vector<Ref<Collider>> inside;          // triggers: what overlapped at the last step
    bool isTrigger() const { return key.trigger; }
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRecord>> records;
    std::map<PhysicsBody*, std::unique_ptr<BodyRecord>> bodies;
    std::set<std::pair<uint64_t, uint64_t>> touching;  // collider serials of body pairs in contact
    uint64_t syncedAt = ~0ull;                          // Transform::changeCount() of the last sync
    bool structureDirty = true;

    // The trigger reports' working lists, kept between steps so that a step allocates nothing
    // once they have grown.
    struct TriggerEvent {
        int kind;  // 0 leave, 1 enter, 2 stay
        Ref<Collider> trigger, other;
    };
    std::vector<TriggerEvent> triggerEvents;
    std::vector<ColliderRecord*> overlapping;
    std::vector<Ref<Collider>> insideNow;

    Impl() { dynamics.setGravity(btVector3(0, -9.81f, 0)); }
    ~Impl();

    ColliderRecord* recordOf(const btCollisionObject* o) const {
        return o ? static_cast<ColliderRecord*>(o->getUserPointer()) : nullptr;
    }
    BodyRecord* bodyRecord(PhysicsBody* b);

    void syncAll(bool full);
    void syncRecord(ColliderRecord& r, bool full);
    BuildKey keyFor(const Collider& c, const Mat4& pose, BodyRecord*& body) const;
    void build(ColliderRecord& r, const BuildKey& key, BodyRecord* body);
    void destroy(ColliderRecord& r);
    void placeObject(ColliderRecord& r, const Mat4& pose);
    btTransform bulletPose(const ColliderRecord& r, const Mat4& pose) const;

    // Bodies without a collider shape get or lose their bare rigid body.
    void syncBareBodies();
    void dropBare(BodyRecord& b);
    BuildKey bareKeyFor(const PhysicsBody& pb) const;

    void writeBack();
    void reportTriggers();
    void reportCollisions();
};

// Filters shared by the queries and the mover.
struct QueryFilter {
    uint32_t layerMask = 0xffffffffu;
    bool triggers = false;
    const btCollisionObject* exclude = nullptr;
    const std::vector<const btCollisionObject*>* excludeMany = nullptr;
    bool accepts(const btCollisionObject* o) const;
};

}  // namespace engine
