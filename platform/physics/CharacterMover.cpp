#include "platform/physics/CharacterMover.h"

#include "platform/physics/BulletWorld.h"
#include "platform/core/Profile.h"
#include "platform/physics/Layers.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kIterations = 4;
constexpr float kGroundProbe = 0.05f;
constexpr float kTiny = 1e-6f;

struct Hit {
    bool hit = false;
    float fraction = 1;
    Vec3 point{0}, normal{0};
    ColliderRecord* record = nullptr;
};

bool isLoose(const btCollisionObject* o) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    return rb && !rb->isStaticOrKinematicObject();
}

struct MoverSweep : btCollisionWorld::ClosestConvexResultCallback {
    QueryFilter filter;
    btVector3 direction;
    std::vector<Hit>* loose = nullptr;  // when set, loose bodies are listed there and do not stop the capsule
    MoverSweep(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the capsule is leaving or only grazing do not stop it.
        if (n.dot(direction) > -1e-3f) return 1;
        if (loose && isLoose(r.m_hitCollisionObject)) {
            Hit h;
            h.hit = true;
            h.fraction = r.m_hitFraction;
            h.point = fromBt(r.m_hitPointLocal);
            h.normal = normalized(fromBt(n));
            h.record = static_cast<ColliderRecord*>(r.m_hitCollisionObject->getUserPointer());
            loose->push_back(h);
            return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct Context {
    PhysicsWorld::Impl& impl;
    const btConvexShape* shape;
    QueryFilter filter;
    float skin;
    float walkableY;  // the smallest normal.y of walkable ground
    float halfSegment;
    float radius;

    // With loose, bodies that physics moves are walked into rather than stopped at (the physics
    // step then shoves them out of the capsule, as a pushing character would); they are listed there.
    Hit sweep(Vec3 from, Vec3 to, std::vector<Hit>* loose = nullptr) const {
        Hit h;
        if (glm::length(to - from) < kTiny) return h;
        btTransform a(btQuaternion::getIdentity(), toBt(from)), b(btQuaternion::getIdentity(), toBt(to));
        MoverSweep cb(a.getOrigin(), b.getOrigin(), filter);
        // Moves run one at a time (reports go out after the last sweep), so one list serves all.
        static std::vector<Hit> passed;
        passed.clear();
        if (loose) cb.loose = &passed;
        impl.dynamics.convexSweepTest(shape, a, b, cb);
        if (loose)
            for (auto& l : passed)
                if (!cb.hasHit() || l.fraction <= cb.m_closestHitFraction) loose->push_back(l);
        if (!cb.hasHit()) return h;
        h.hit = true;
        h.fraction = cb.m_closestHitFraction;
        h.point = fromBt(cb.m_hitPointWorld);
        h.normal = normalized(fromBt(cb.m_hitNormalWorld));
        h.record = impl.recordOf(cb.m_hitCollisionObject);
        return h;
    }
    bool walkable(Vec3 n) const { return n.y >= walkableY; }
    bool walkableBelow(Vec3 point) const {
        btVector3 from = toBt(point + Vec3(0, 0.05f, 0)), to = toBt(point - Vec3(0, 0.05f, 0));
        struct Ray : btCollisionWorld::ClosestRayResultCallback {
            QueryFilter f;
            Ray(const btVector3& a, const btVector3& b, QueryFilter q) : ClosestRayResultCallback(a, b), f(q) {}
            bool needsCollision(btBroadphaseProxy* p) const override {
                return f.accepts(static_cast<const btCollisionObject*>(p->m_clientObject));
            }
        } ray(from, to, filter);
        impl.dynamics.rayTest(from, to, ray);
        return ray.hasHit() && walkable(normalized(fromBt(ray.m_hitNormalWorld)));
    }
    // Ground the capsule can stand on: a walkable surface, or the edge of one (whose normal is
    // slanted, with the walkable top just beyond the contact).
    bool standsOn(const Hit& h, Vec3 pos) const {
        if (!h.hit) return false;
        if (walkable(h.normal)) return true;
        if (h.normal.y <= 0) return false;
        Vec3 away(h.normal.x, 0, h.normal.z);
        float len = glm::length(away);
        if (len < 1e-4f) return false;
        return walkableBelow(h.point - away / len * 0.02f);
    }
};

struct Touch {
    Collider* collider;
    Vec3 point, normal;
};

CollisionFlags classify(Vec3 normal) {
    if (normal.y > 0.05f) return CollisionFlags::Below;
    if (normal.y < -0.05f) return CollisionFlags::Above;
    return CollisionFlags::Sides;
}

void remember(std::vector<Touch>& touches, const Hit& h) {
    if (!h.record) return;
    Collider* c = h.record->collider;
    for (auto& t : touches)
        if (t.collider == c) return;
    touches.push_back({c, h.point, h.normal});
}

// Slides along what it meets. The vertical pass stops on walkable ground (so a capsule standing on
// a slope does not creep down it) and at a ceiling; the horizontal pass climbs walkable slopes but
// only slides sideways along walls.
// blockedLow: set when a wall stopped the capsule no higher than stepOffset above its foot.
Vec3 slide(const Context& cx, Vec3 pos, Vec3 motion, bool vertical, CollisionFlags& flags,
           std::vector<Touch>& touches, bool* blockedLow = nullptr, float stepOffset = 0) {
    Vec3 remaining = motion;
    for (int i = 0; i < kIterations; ++i) {
        float length = glm::length(remaining);
        if (length < kTiny) break;
        Vec3 dir = remaining / length;
        static std::vector<Hit> loose;
        loose.clear();
        Hit h = cx.sweep(pos, pos + remaining, vertical ? nullptr : &loose);
        for (auto& l : loose) {
            flags |= classify(l.normal);
            remember(touches, l);
        }
        if (!h.hit) {
            pos += remaining;
            break;
        }
        float travel = std::max(0.0f, h.fraction * length - cx.skin);
        pos += dir * travel;
        flags |= classify(h.normal);
        remember(touches, h);
        Vec3 left = remaining - dir * travel;
        if (vertical) {
            if (dir.y < 0 && cx.standsOn(h, pos)) break;
            if (dir.y > 0 && h.normal.y < -0.05f) break;
            left = projectOnPlane(left, h.normal);
        } else if (cx.walkable(h.normal)) {
            left = projectOnPlane(left, h.normal);
        } else {
            float foot = pos.y - cx.halfSegment - cx.radius;
            if (blockedLow && h.point.y - foot <= stepOffset) *blockedLow = true;
            Vec3 flat(h.normal.x, 0, h.normal.z);
            float fl = glm::length(flat);
            left = fl > kTiny ? left - (flat / fl) * glm::dot(left, flat / fl) : projectOnPlane(left, h.normal);
            if (!vertical) left.y = std::min(left.y, 0.0f);
        }
        if (glm::dot(left, motion) <= 0) break;  // never slide back against the move
        remaining = left;
    }
    return pos;
}

struct Penetration : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* self;
    float deepest = 0;
    Vec3 push{0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        float d = cp.getDistance();
        if (d >= deepest) return 0;
        deepest = d;
        // The normal on B points towards A.
        Vec3 n = fromBt(cp.m_normalWorldOnB);
        push = a->getCollisionObject() == self ? n : -n;
        return 0;
    }
};

}  // namespace

CollisionFlags CharacterMover::move(Vec3 motion) {
    if (!isActiveAndEnabled() || !record_) return CollisionFlags::None;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) motion = Vec3(0);
    profile::Scope timing(profile::Category::Physics);
    PhysicsWorld& pw = world().system<PhysicsWorld>();
    pw.sync();
    auto& impl = pw.impl();
    ColliderRecord& rec = *record_;
    impl.syncRecord(rec, true);  // a new height or radius takes effect at once
    if (!rec.object) return CollisionFlags::None;

    float r = std::max(radius, 0.001f);
    Context cx{impl,
               static_cast<const btConvexShape*>(rec.shape.get()),
               QueryFilter{},
               std::max(skin, 0.0f),
               std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f))) - 1e-4f,
               std::max(0.0f, height - 2 * r) * 0.5f,
               r};
    cx.filter.layerMask = physics::collisionMask(object().layer());
    cx.filter.exclude = rec.object.get();

    Vec3 objectStart = transform().position();
    Vec3 start = Vec3(transform().localToWorld() * Vec4(center, 1));
    Vec3 pos = start;

    // Out of anything it was put inside of (teleports, a crouch released under a table).
    bool putThere = !settled_ || start != settledAt_ || height != settledHeight_ || radius != settledRadius_;
    for (int i = 0; putThere && i < kIterations; ++i) {
        rec.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
        impl.dynamics.updateSingleAabb(rec.object.get());
        Penetration p;
        p.filter = cx.filter;
        p.self = rec.object.get();
        impl.dynamics.contactTest(rec.object.get(), p);
        if (p.deepest > -1e-4f) break;
        pos += normalized(p.push) * (-p.deepest + cx.skin);
    }

    // The touch lists are done with before any report goes out, so a mover moved from a report's
    // hook may reuse them; their storage outlives the move so that a steady move allocates nothing.
    static std::vector<Touch> touches, flatTouches, stepTouches;
    touches.clear();
    flatTouches.clear();
    stepTouches.clear();
    CollisionFlags flags = CollisionFlags::None;
    Vec3 horizontal(motion.x, 0, motion.z);

    bool blocked = false;
    CollisionFlags flatFlags = CollisionFlags::None;
    Vec3 flat = slide(cx, pos, horizontal, false, flatFlags, flatTouches, &blocked, stepOffset);
    Vec3 chosen = flat;
    CollisionFlags chosenFlags = flatFlags;
    std::vector<Touch>* chosenTouches = &flatTouches;

    // A step: rise by stepOffset, move, and come down on ground; kept only when it got further.
    if (blocked && stepOffset > 0 && grounded_ && motion.y <= 0) {
        CollisionFlags stepFlags = CollisionFlags::None;
        Hit up = cx.sweep(pos, pos + Vec3(0, stepOffset, 0));
        float rise = up.hit ? std::max(0.0f, up.fraction * stepOffset - cx.skin) : stepOffset;
        Vec3 raised = pos + Vec3(0, rise, 0);
        Vec3 across = slide(cx, raised, horizontal, false, stepFlags, stepTouches);
        float drop = rise + cx.skin + kGroundProbe;
        Hit down = cx.sweep(across, across - Vec3(0, drop, 0));
        auto progress = [&](Vec3 p) { return glm::length(Vec3(p.x - pos.x, 0, p.z - pos.z)); };
        // Coming down on the edge of a step reads as a slanted normal; what counts is the surface
        // just beyond the edge.
        if (cx.standsOn(down, across) && progress(across) > progress(flat) + 1e-4f) {
            chosen = across - Vec3(0, std::max(0.0f, down.fraction * drop - cx.skin), 0);
            chosenFlags = (stepFlags | CollisionFlags::Below);
            remember(stepTouches, down);
            chosenTouches = &stepTouches;
        }
    }
    pos = chosen;
    flags = chosenFlags;
    touches = *chosenTouches;

    pos = slide(cx, pos, Vec3(0, motion.y, 0), true, flags, touches);

    Hit ground = cx.sweep(pos, pos - Vec3(0, cx.skin + kGroundProbe, 0));
    grounded_ = cx.standsOn(ground, pos);

    Vec3 moved = pos - start;
    transform().setPosition(objectStart + moved);
    impl.placeObject(rec, transform().localToWorld());
    settled_ = true;
    settledAt_ = Vec3(transform().localToWorld() * Vec4(center, 1));
    settledHeight_ = height;
    settledRadius_ = radius;
    float dt = world().deltaTime();
    velocity_ = dt > 0 ? moved / dt : Vec3(0);
    flags_ = flags;

    float length = glm::length(motion);
    Vec3 dir = length > kNormalizeEpsilon ? motion / length : Vec3(0);
    // A hook may move another mover: each move keeps its own slice of these lists.
    static std::vector<std::pair<Ref<Collider>, ControllerHit>> reports;
    static std::vector<Ref<Component>> targets;
    const size_t firstReport = reports.size(), firstTarget = targets.size();
    for (auto& t : touches) reports.push_back({t.collider, ControllerHit{this, t.collider, t.point, t.normal, dir, length}});
    for (auto& c : object().components()) targets.emplace_back(c.get());
    const size_t endReport = reports.size(), endTarget = targets.size();
    for (size_t i = firstReport; i < endReport; ++i) {
        if (!reports[i].first) continue;
        ControllerHit hit = reports[i].second;
        for (size_t j = firstTarget; j < endTarget; ++j)
            if (Component* c = targets[j].get(); c && c->isActiveAndEnabled()) c->onControllerHit(hit);
    }
    reports.resize(firstReport);
    targets.resize(firstTarget);
    return flags;
}

void CharacterMover::reflect(TypeBuilder<CharacterMover>& t) {
    t.field("center", &CharacterMover::center);
    t.field("height", &CharacterMover::height).unit("m").atLeast(0);
    t.field("radius", &CharacterMover::radius).unit("m").atLeast(0.001);
    t.field("slopeLimit", &CharacterMover::slopeLimit).unit("degrees").between(0, 90);
    t.field("stepOffset", &CharacterMover::stepOffset).unit("m").atLeast(0);
    t.field("skin", &CharacterMover::skin).unit("m").atLeast(0);
    t.property<bool>("isGrounded", [](const CharacterMover& m) { return m.isGrounded(); },
                     [](CharacterMover&, bool) { throw DataError("isGrounded is read-only: it comes from moving"); });
    t.property<Vec3>("velocity", [](const CharacterMover& m) { return m.velocity(); },
                     [](CharacterMover&, Vec3) { throw DataError("velocity is read-only: it comes from moving"); });
    t.property<CollisionFlags>("collisionFlags", [](const CharacterMover& m) { return m.collisionFlags(); },
                               [](CharacterMover&, CollisionFlags) {
                                   throw DataError("collisionFlags is read-only: it comes from moving");
                               });
    t.op("Move", &CharacterMover::move);
}

REGISTER_COMPONENT(CharacterMover)

}  // namespace engine
