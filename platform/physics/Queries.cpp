/*
 * Answers ray, line, sphere-sweep and sphere-overlap questions against a world's Bullet
 * simulation. The cast functions first turn the direction into a unit vector and give up if that
 * fails; each query that goes on brings the colliders up to date through ready() before asking
 * Bullet. Layer and trigger rules travel in a QueryFilter, which the Bullet callbacks apply to
 * candidate objects. Hits are mapped back to colliders through the record kept for each Bullet
 * object. The sphere queries share one static result list, so a list must be used up before the
 * next one is gathered.
 */
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Physics.h"
#include "platform/core/Profile.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rays longer than this gain nothing in a level and lose precision in Bullet.
constexpr float kMaxQueryDistance = 100000.0f;

// Syncing before the Impl is handed out lets a query see objects moved since the last physics
// step.
PhysicsWorld::Impl& ready(World& w) {
    PhysicsWorld& pw = w.system<PhysicsWorld>();
    pw.sync();
    return pw.impl();
}

QueryFilter filterFor(uint32_t mask, Triggers t) {
    QueryFilter f;
    f.layerMask = mask;
    f.triggers = t == Triggers::Collide;
    return f;
}

// The override replaces Bullet's own group and mask test, so the QueryFilter alone decides which
// objects the ray may hit.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    ClosestRay(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

// Expects dir to be of unit length; otherwise the distance would not be in world units. On a miss,
// hit keeps its old contents.
bool ray(World& w, Vec3 from, Vec3 dir, float length, RaycastHit* hit, QueryFilter f) {
    profile::Scope timing(profile::Category::Physics);
    auto& impl = ready(w);
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    if (!(length > 0)) return false;
    ClosestRay cb(toBt(from), toBt(from + dir * length), f);
    impl.dynamics.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        auto* r = impl.recordOf(cb.m_collisionObject);
        hit->point = fromBt(cb.m_hitPointWorld);
        hit->normal = normalized(fromBt(cb.m_hitNormalWorld));
        // Bullet reports the hit as a fraction of the ray: 0.25 on a ray of length 40 gives a
        // distance of 10.
        hit->distance = cb.m_closestHitFraction * length;
        hit->collider = r ? r->collider : nullptr;
    }
    return true;
}

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    QueryFilter filter;
    ClosestSweep(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

// Queries call no game code, so one list serves them all and keeps its storage.
const std::vector<const btCollisionObject*>& overlapping(PhysicsWorld::Impl& impl, btCollisionObject& probe,
                                                         QueryFilter f) {
    // The returned reference points here, so the next call overwrites the result of the previous
    // one.
    static std::vector<const btCollisionObject*> storage;
    storage.clear();
    struct Collect : btCollisionWorld::ContactResultCallback {
        QueryFilter filter;
        const btCollisionObject* self = nullptr;
        std::vector<const btCollisionObject*>& found = storage;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            // A positive distance means the shapes are near but still apart; touching at exactly
            // zero counts as overlap.
            if (cp.getDistance() > 0) return 0;
            // The probe can be on either side of the contact, so the other object is picked by
            // comparison.
            const btCollisionObject* o = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
            // One object can yield several contact points, but must be listed once.
            if (std::find(found.begin(), found.end(), o) == found.end()) found.push_back(o);
            return 0;
        }
    } cb;
    cb.filter = f;
    cb.self = &probe;
    impl.dynamics.contactTest(&probe, cb);
    return cb.found;
}

// Sets ok to false and returns zero for a vector that is too short, infinite or NaN, so callers
// must check ok before using the result.
Vec3 unit(Vec3 d, bool& ok) {
    float len = glm::length(d);
    ok = len > kNormalizeEpsilon && std::isfinite(len);
    return ok ? d / len : Vec3(0);
}

}  // namespace

namespace physics {

bool raycast(World& w, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
             Triggers t) {
    bool ok;
    Vec3 d = unit(direction, ok);
    if (!ok) return false;
    // The clamp also makes an infinite maxDistance usable: it becomes 100000.
    return ray(w, origin, d, std::min(maxDistance, kMaxQueryDistance), &hit, filterFor(layerMask, t));
}

// Same test for callers that need only yes or no; the null hit skips filling in the details.
bool raycast(World& w, Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, Triggers t) {
    bool ok;
    Vec3 d = unit(direction, ok);
    if (!ok) return false;
    return ray(w, origin, d, std::min(maxDistance, kMaxQueryDistance), nullptr, filterFor(layerMask, t));
}

bool linecast(World& w, Vec3 from, Vec3 to, RaycastHit* hit, uint32_t layerMask, Triggers t) {
    bool ok;
    Vec3 d = unit(to - from, ok);
    if (!ok) return false;
    // The length is that of the segment itself, without the kMaxQueryDistance clamp, so nothing
    // beyond the end point is reported.
    return ray(w, from, d, glm::length(to - from), hit, filterFor(layerMask, t));
}

bool sphereCast(World& w, Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                uint32_t layerMask, Triggers t) {
    bool ok;
    Vec3 d = unit(direction, ok);
    float length = std::min(maxDistance, kMaxQueryDistance);
    if (!ok || !(length > 0) || !(radius > 0)) return false;
    profile::Scope timing(profile::Category::Physics);
    auto& impl = ready(w);
    btSphereShape sphere(radius);
    QueryFilter f = filterFor(layerMask, t);
    // What the sphere overlaps where it starts is never hit, whatever Bullet makes of it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(origin)));
    // The filter keeps a pointer to the shared list, so no other overlap may be gathered until the
    // sweep below is done.
    f.excludeMany = &overlapping(impl, probe, f);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + d * length));
    ClosestSweep cb(from.getOrigin(), to.getOrigin(), f);
    impl.dynamics.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return false;
    auto* r = impl.recordOf(cb.m_hitCollisionObject);
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = normalized(fromBt(cb.m_hitNormalWorld));
    // This is how far the centre travels, not how far away the hit point is: a sphere of radius 1
    // sent at a wall 10 away stops after about 9.
    hit.distance = cb.m_closestHitFraction * length;
    hit.collider = r ? r->collider : nullptr;
    return true;
}

std::vector<Collider*> overlapSphere(World& w, Vec3 center, float radius, uint32_t layerMask, Triggers t) {
    std::vector<Collider*> out;
    overlapSphere(w, center, radius, out, layerMask, t);
    return out;
}

// The list is emptied first, so a radius that is zero, negative or NaN leaves it empty rather than
// stale. Passing the same vector again reuses its storage.
void overlapSphere(World& w, Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask, Triggers t) {
    out.clear();
    if (!(radius > 0)) return;
    profile::Scope timing(profile::Category::Physics);
    auto& impl = ready(w);
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    for (const btCollisionObject* o : overlapping(impl, probe, filterFor(layerMask, t)))
        if (auto* r = impl.recordOf(o)) out.push_back(r->collider);
    // Bullet's contact order is no order to rely on; sorting by object id, then by serial for
    // colliders on the same object, makes the result repeatable.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) {
        if (a->object().id() != b->object().id()) return a->object().id() < b->object().id();
        return a->serial() < b->serial();
    });
}

Vec3 gravity(World& w) { return w.system<PhysicsWorld>().gravity(); }
void setGravity(World& w, Vec3 g) { w.system<PhysicsWorld>().setGravity(g); }

}  // namespace physics
}  // namespace engine
