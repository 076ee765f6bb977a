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

// A trigger's overlap test against a shape that only a build or a placement moves (a collider
// without a body), remembered with the poses it was made at: while neither has moved nor been
// built again, the test would find the same, so the step reuses it.
struct FixedPair {
    const btCollisionObject* other = nullptr;
    uint64_t otherBuild = 0;
    btTransform otherPose;
    bool touching = false;
    bool seen = false;  // a candidate of the test in progress
};

struct ColliderRecord {
    Collider* collider = nullptr;
    BuildKey key;
    uint64_t build = 0;  // the world's count of builds when this one's object was built
    Mat4 pose{0};              // the object's world matrix when last synced
    uint64_t poseVersion = 0;  // the transform's world version when last synced
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a body's shape
    BodyRecord* body = nullptr;                 // when this is a body's shape
    std::vector<Ref<Collider>> inside;          // triggers: what overlapped at the last step
    // Triggers without a body: the tests against fixed shapes, valid while the trigger is where
    // and as it was built then.
    std::vector<FixedPair> fixedPairs;
    uint64_t fixedPairsBuild = 0;
    btTransform fixedPairsPose;
    bool isTrigger() const { return key.trigger; }
};

// Bullet frees the predictive-contact manifolds of bodies with continuous collision detection at
// the start of the next step and never in its destructor, so the last step's leaked at exit.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    ~DynamicsWorld() override { releasePredictiveContacts(); }
};

// Fixed shapes (static colliders, triggers, movers, kinematic bodies) never pair with each other:
// only a dynamic body needs contacts, and the level's boxes would otherwise fill the broadphase with
// static pairs whose narrowphase runs every step.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        return !(oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject());
    }
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    PairFilter pairFilter;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderRecord>> records;
    std::map<PhysicsBody*, std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::pair<uint64_t, uint64_t>> touching;  // collider serials of body pairs in contact, sorted
    uint64_t syncedAt = ~0ull;                          // Transform::changeCount() of the last sync
    uint64_t builds = 0;                                // every build numbered, never reused
    bool structureDirty = true;

    // Storage the step reuses, so that a steady step allocates nothing.
    struct TriggerEvent {
        int kind;  // 0 leave, 1 enter, 2 stay
        Ref<Collider> trigger, other;
    };
    struct CollisionEvent {
        Ref<Collider> a, b;
        Vec3 point, normalOnB;
    };
    std::vector<TriggerEvent> triggerEvents;
    std::vector<CollisionEvent> collisionEvents;
    std::vector<ColliderRecord*> overlapScratch;
    std::vector<Ref<Collider>> insideScratch;
    std::vector<std::pair<uint64_t, uint64_t>> touchingScratch;
    std::vector<Ref<Component>> reportTargets;

    Impl() {
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        // Fixed shapes sleep; the world refreshes the bounds of what moved itself.
        dynamics.setForceUpdateAllAabbs(false);
    }
    ~Impl();

    ColliderRecord* recordOf(const btCollisionObject* o) const {
        return o ? static_cast<ColliderRecord*>(o->getUserPointer()) : nullptr;
    }
    BodyRecord* bodyRecord(PhysicsBody* b);

    // The step checks every collider's fields (fieldCheck); queries only look for moved poses.
    void syncAll(bool fieldCheck);
    void syncRecord(ColliderRecord& r, bool fieldCheck);
    bool fieldsChanged(const ColliderRecord& r) const;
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
