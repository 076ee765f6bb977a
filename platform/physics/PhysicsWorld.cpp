/*
 * Mirrors the colliders and bodies of a world into a Bullet simulation. Each collider has a
 * record, and keyFor boils its fields down to a BuildKey: when the key changes, build makes a new
 * Bullet object, and when only the pose changes, placeObject moves the old one. physicsStep syncs,
 * steps, writes the motion back to the transforms and then reports triggers and collisions. A body
 * that no collider gives a shape gets a bare rigid body, and velocities pass through its
 * BodyRecord when one Bullet object replaces another.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Assert.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Layers.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kEpsilon = 1e-6f;

Vec3 scaleOf(const Mat4& m) {
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

Quat rotationOf(const Mat4& m) {
    Vec3 s = scaleOf(m);
    glm::mat3 r{Vec3(m[0]) / (s.x > kEpsilon ? s.x : 1), Vec3(m[1]) / (s.y > kEpsilon ? s.y : 1),
                Vec3(m[2]) / (s.z > kEpsilon ? s.z : 1)};
    return glm::normalize(glm::quat_cast(r));
}

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Sends a report to every enabled component of the object, in order. The targets are held in the
// caller's scratch list (a hook may add or remove components meanwhile); nested sends stack on it.
template <class F>
void sendTo(SceneObject* o, std::vector<Ref<Component>>& scratch, F&& f) {
    if (!o) return;
    // Positions, not iterators: a hook may start another send, which appends to the same list and
    // can move its storage. Each send cuts the list back to where it found it, so the entries of
    // an outer one stay in place.
    const size_t start = scratch.size();
    for (auto& c : o->components()) scratch.emplace_back(c.get());
    for (size_t i = start; i < scratch.size(); ++i)
        if (Component* c = scratch[i].get(); c && c->isActiveAndEnabled() && !o->isRemovalPending()) f(*c);
    scratch.resize(start);
}

}  // namespace

// A null user pointer marks an object without a collider, such as a bare body, and is refused. The
// layer is masked to 0..31 because a shift by 32 or more is undefined.
bool QueryFilter::accepts(const btCollisionObject* o) const {
    if (o == exclude) return false;
    if (excludeMany && std::find(excludeMany->begin(), excludeMany->end(), o) != excludeMany->end()) return false;
    auto* r = static_cast<ColliderRecord*>(o->getUserPointer());
    if (!r) return false;
    if (r->isTrigger() && !triggers) return false;
    return (layerMask & (1u << (r->key.layer & 31))) != 0;
}

// --- records ------------------------------------------------------------------------------

PhysicsWorld::Impl::~Impl() {
    // The objects must leave the Bullet world while it still exists; members are destroyed only
    // after this destructor's body has run.
    for (auto& r : records) destroy(*r);
    for (auto& [pb, b] : bodies) dropBare(*b);
}

BodyRecord* PhysicsWorld::Impl::bodyRecord(PhysicsBody* b) {
    auto& slot = bodies[b];
    if (!slot) {
        slot = std::make_unique<BodyRecord>();
        slot->body = b;
    }
    return slot.get();
}

// Gathers what the Bullet object depends on apart from position and rotation, so that comparing
// two keys decides on a rebuild. The kinds are 0 box, 1 sphere, 2 capsule, 3 mesh and 4 mover.
// body is set only if this collider is the one that its object's body moves; the body's record is
// made if need be.
BuildKey PhysicsWorld::Impl::keyFor(const Collider& c, const Mat4& pose, BodyRecord*& body) const {
    BuildKey k;
    k.scale = scaleOf(pose);
    k.center = c.center;
    k.trigger = c.isTrigger;
    k.layer = c.object().layer();
    body = nullptr;
    if (auto* m = dynamic_cast<const CharacterMover*>(&c)) {
        k.kind = 4;
        k.dims = Vec4(m->radius, m->height, 0, 0);
        k.trigger = false;
        return k;
    }
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        k.kind = 0;
        k.dims = Vec4(b->size, 0);
    } else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        k.kind = 1;
        k.dims.x = s->radius;
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        k.kind = 2;
        k.dims = Vec4(cap->radius, cap->height, 0, 0);
    } else if (auto* mc = dynamic_cast<const MeshCollider*>(&c)) {
        k.kind = 3;
        k.meshVersion = mc->version();
        // The counts catch a change made without markChanged: 4 vertices and 6 indices give 4 x 31
        // + 6 = 130. Values edited in place with the same counts show only through the version.
        k.meshSize = mc->vertices.size() * 31 + mc->triangles.size();
        if (mc->vertices.empty()) {
            if (auto* pm = c.object().get<ProceduralMesh>()) {
                // The high bits tell the sources apart. Version 3 of the collider's own data and
                // version 3 of a procedural mesh could otherwise compare equal, and the old shape
                // would stay.
                k.meshVersion = pm->version() + (1ull << 40);
                k.meshSize = pm->vertices.size() * 31 + pm->triangles.size();
            } else if (auto* mr = c.object().get<MeshRenderer>()) {
                k.meshVersion = (2ull << 40) + uint64_t(mr->shape);
            }
        }
    }
    // A body moves the first box, sphere or capsule of its object.
    if (k.kind <= 2 && !k.trigger) {
        PhysicsBody* pb = c.attachedBody();
        if (pb) {
            // Walks the components in order, passing over triggers, meshes, movers and colliders
            // not in the world. With a trigger, a box and a sphere on the object, the box becomes
            // the body and the sphere stays a fixed shape.
            const Collider* first = nullptr;
            for (auto& comp : c.object().components()) {
                auto* other = dynamic_cast<const Collider*>(comp.get());
                if (!other || !other->inWorld() || other->isTrigger) continue;
                if (dynamic_cast<const MeshCollider*>(other) || dynamic_cast<const CharacterMover*>(other)) continue;
                first = other;
                break;
            }
            if (first == &c) {
                k.isBody = true;
                k.kinematic = pb->isKinematic;
                k.mass = pb->mass > 0 ? pb->mass : 1;
                k.gravity = pb->useGravity;
                k.ccd = int(pb->collisionDetection);
                k.drag = pb->drag;
                k.angularDrag = pb->angularDrag;
                body = const_cast<Impl*>(this)->bodyRecord(pb);
            }
        }
    }
    return k;
}

btTransform PhysicsWorld::Impl::bulletPose(const ColliderRecord& r, const Mat4& pose) const {
    // The center goes through the full matrix, so scale and rotation apply to it: at scale 2
    // without rotation, a center of (0, 1, 0) lies 2 above the object's position.
    Vec3 origin = Vec3(pose * Vec4(r.collider->center, 1));
    // The mover stays upright whatever its object's rotation.
    Quat rot = r.key.kind == 4 ? quat::identity : rotationOf(pose);
    return btTransform(toBt(rot), toBt(origin));
}

// Replaces the record's Bullet object by one made from k at r.pose, which the caller must have
// set. On a rebuild the velocity carries over. When a mesh yields no triangles the record ends up
// without an object; its key is kept, so it is not built again until something changes.
void PhysicsWorld::Impl::build(ColliderRecord& r, const BuildKey& k, BodyRecord* body) {
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    bool hadBody = false;
    if (auto* rb = asRigid(r.object.get())) {
        linear = rb->getLinearVelocity();
        angular = rb->getAngularVelocity();
        hadBody = true;
    }
    destroy(r);
    r.key = k;
    // A fresh number for each build lets the trigger cache notice a new shape even when the new
    // object lands at the same address.
    r.build = ++builds;
    Collider& c = *r.collider;
    Vec3 s = k.scale;
    switch (k.kind) {
        case 0: r.shape = std::make_unique<btBoxShape>(toBt(glm::abs(Vec3(k.dims) * s) * 0.5f)); break;
        case 1: r.shape = std::make_unique<btSphereShape>(k.dims.x * std::max(maxAbs(s.x, s.y), std::fabs(s.z))); break;
        case 2: {
            float radius = k.dims.x * maxAbs(s.x, s.z);
            float height = k.dims.y * std::fabs(s.y);
            // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 gives 2 - 1 =
            // 1, and a height below twice the radius gives 0, a sphere.
            r.shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2 * radius));
            break;
        }
        case 4: {
            float radius = std::max(k.dims.x, 0.001f);
            r.shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, k.dims.y - 2 * radius));
            break;
        }
        case 3: {
            auto& mc = static_cast<MeshCollider&>(c);
            std::vector<Vec3> verts;
            std::vector<int> tris;
            if (!mc.vertices.empty()) {
                verts = mc.vertices;
                tris = mc.triangles;
            } else if (auto* pm = c.object().get<ProceduralMesh>()) {
                verts = pm->vertices;
                tris = pm->triangles;
            } else if (auto* mr = c.object().get<MeshRenderer>(); mr && mr->shape != MeshRenderer::Shape::Mesh) {
                MeshData md = buildPrimitive(mr->shape);
                verts = md.positions;
                tris.assign(md.indices.begin(), md.indices.end());
            }
            auto mesh = std::make_unique<btTriangleMesh>();
            int n = int(verts.size());
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                int a = tris[i], b = tris[i + 1], d = tris[i + 2];
                if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;  // bad indices are dropped
                mesh->addTriangle(toBt(verts[a] * s), toBt(verts[b] * s), toBt(verts[d] * s));
            }
            if (mesh->getNumTriangles() == 0) return;  // nothing to collide with
            r.mesh = std::move(mesh);
            r.shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh.get(), true);
            break;
        }
        default: return;
    }
    int group = int(1u << (k.layer & 31));
    int mask = int(physics::collisionMask(k.layer));
    btTransform pose = bulletPose(r, r.pose);
    if (k.isBody && body) {
        // The bare body goes first: dropBare saves its velocity in the record, and the lines below
        // read it from there.
        if (body->bare) dropBare(*body);
        if (!hadBody) {
            linear = body->linear;
            angular = body->angular;
        }
        float mass = k.kinematic ? 0.0f : k.mass;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) r.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.shape.get(), inertia);
        info.m_startWorldTransform = pose;
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setDamping(std::clamp(k.drag, 0.0f, 0.99f), std::clamp(k.angularDrag, 0.0f, 0.99f));
        if (k.kinematic) {
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
        }
        // Set before addRigidBody, which would otherwise give the body the world's gravity.
        if (!k.gravity) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (k.ccd != int(CollisionDetection::Discrete)) {
            btVector3 mn, mx;
            r.shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 half = (mx - mn) * 0.5f;
            // The limits follow the thinnest side. A sphere of radius 0.1 is swept once it moves
            // more than 0.05 in a step, using an inner sphere of radius 0.09.
            float smallest = std::min({half.x(), half.y(), half.z()});
            rb->setCcdMotionThreshold(smallest * 0.5f);
            rb->setCcdSweptSphereRadius(smallest * 0.9f);
        }
        rb->setUserPointer(&r);
        dynamics.addRigidBody(rb.get(), group, mask);
        if (!k.gravity) rb->setGravity(btVector3(0, 0, 0));
        PhysicsBody& pb = *body->body;
        if (!k.kinematic) {
            rb->setLinearVelocity(linear);
            rb->setAngularVelocity(angular);
            // Pending values come after the carried velocity so that they win; zero counts as
            // nothing given. The impulse is applied last, since setting a velocity after it would
            // wipe it out.
            if (pb.pendingVelocity_ != Vec3(0)) rb->setLinearVelocity(toBt(pb.pendingVelocity_));
            if (pb.pendingAngular_ != Vec3(0)) rb->setAngularVelocity(toBt(pb.pendingAngular_));
            if (pb.pendingForce_ != Vec3(0)) rb->applyCentralForce(toBt(pb.pendingForce_));
            if (pb.pendingImpulse_ != Vec3(0)) rb->applyCentralImpulse(toBt(pb.pendingImpulse_));
        }
        pb.pendingVelocity_ = pb.pendingAngular_ = pb.pendingForce_ = pb.pendingImpulse_ = Vec3(0);
        body->rigid = rb.get();
        r.body = body;
        r.object = std::move(rb);
    } else {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(r.shape.get());
        o->setWorldTransform(pose);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (k.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        // Asleep like Bullet's own static bodies: the step leaves their bounds alone.
        o->setActivationState(ISLAND_SLEEPING);
        o->setUserPointer(&r);
        dynamics.addCollisionObject(o.get(), group, mask);
        r.object = std::move(o);
    }
}

// Takes the record's object out of the Bullet world and leaves the record ready for a new build or
// for deletion. The velocity is saved in the body record for whatever shape follows.
void PhysicsWorld::Impl::destroy(ColliderRecord& r) {
    if (auto* rb = asRigid(r.object.get()); rb && r.body) {
        r.body->linear = rb->getLinearVelocity();
        r.body->angular = rb->getAngularVelocity();
    }
    if (r.object) {
        if (auto* rb = asRigid(r.object.get()))
            dynamics.removeRigidBody(rb);
        else
            dynamics.removeCollisionObject(r.object.get());
    }
    if (r.body) r.body->rigid = nullptr;
    r.body = nullptr;
    // Freed in order of use: the object points to the shape, and a mesh shape points to the
    // triangle data.
    r.object.reset();
    r.shape.reset();
    r.mesh.reset();
    r.key = BuildKey{};
}

void PhysicsWorld::Impl::placeObject(ColliderRecord& r, const Mat4& pose) {
    r.pose = pose;
    if (!r.object) return;
    btTransform t = bulletPose(r, pose);
    r.object->setWorldTransform(t);
    if (auto* rb = asRigid(r.object.get())) {
        rb->setInterpolationWorldTransform(t);
        // A sleeping body moved into mid-air would otherwise hang there.
        if (!rb->isKinematicObject()) rb->activate(true);
    }
    // Queries go through these bounds, so they must follow at once rather than wait for the next
    // step.
    dynamics.updateSingleAabb(r.object.get());
}

// A cheap test that spares unchanged colliders the casts and component searches of keyFor. The
// static casts rely on key.kind, which keyFor took from the collider's real type.
bool PhysicsWorld::Impl::fieldsChanged(const ColliderRecord& r) const {
    const Collider& c = *r.collider;
    const BuildKey& k = r.key;
    if (k.kind < 0 || k.kind == 3) return true;  // mesh versions live on other components: ask keyFor
    if (c.center != k.center || c.object().layer() != k.layer) return true;
    switch (k.kind) {
        case 0: {
            if (Vec4(static_cast<const BoxCollider&>(c).size, 0) != k.dims) return true;
            break;
        }
        case 1:
            if (static_cast<const SphereCollider&>(c).radius != k.dims.x) return true;
            break;
        case 2: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            if (cap.radius != k.dims.x || cap.height != k.dims.y) return true;
            break;
        }
        case 4: {
            auto& m = static_cast<const CharacterMover&>(c);
            return m.radius != k.dims.x || m.height != k.dims.y;
        }
        default: return true;
    }
    if (c.isTrigger != k.trigger) return true;
    if (!r.body) return false;
    const PhysicsBody& pb = *r.body->body;
    // Mass is adjusted as in keyFor: a mass of 0 is keyed as 1 and would otherwise look changed at
    // every step.
    return pb.isKinematic != k.kinematic || (pb.mass > 0 ? pb.mass : 1) != k.mass || pb.useGravity != k.gravity ||
           int(pb.collisionDetection) != k.ccd || pb.drag != k.drag || pb.angularDrag != k.angularDrag;
}

void PhysicsWorld::Impl::syncRecord(ColliderRecord& r, bool fieldCheck) {
    const Transform& t = r.collider->transform();
    const Mat4* pose = &r.pose;
    bool moved = false;
    // The version saves fetching the matrix for an object that stayed put; the comparison after it
    // drops changes that led back to the same pose.
    if (uint64_t version = t.worldVersion(); version != r.poseVersion) {
        r.poseVersion = version;
        const Mat4& now = t.localToWorld();
        if (now != r.pose) {
            pose = &now;
            moved = true;
        }
    }
    bool rescaled = false;
    if (moved) {
        Vec3 d = glm::abs(scaleOf(*pose) - r.key.scale);
        // Turning an object makes the measured scale wobble by rounding. Below 0.0001 that counts
        // as no change of size, and the shape is kept.
        rescaled = std::max({d.x, d.y, d.z}) >= 1e-4f;
    }
    if (structureDirty || rescaled || (fieldCheck && fieldsChanged(r))) {
        BodyRecord* body = nullptr;
        BuildKey k = keyFor(*r.collider, *pose, body);
        // An equal key is not enough: it does not say which body record the object belongs to, and
        // a body that was disabled and enabled again has a new one.
        if (!k.sameAs(r.key) || (k.isBody && r.body != body)) {
            r.pose = *pose;
            build(r, k, body);
            return;
        }
    }
    if (moved) placeObject(r, *pose);
}

// Field changes such as a new radius do not raise the change count, so physicsStep passes
// fieldCheck to look for them. sync passes false and returns at once if no transform has changed
// and no collider or body has come or gone.
void PhysicsWorld::Impl::syncAll(bool fieldCheck) {
    uint64_t stamp = Transform::changeCount();
    if (!fieldCheck && !structureDirty && stamp == syncedAt) return;
    for (size_t i = 0; i < records.size(); ++i) syncRecord(*records[i], fieldCheck);
    // After the records, because their builds decide which bodies still lack a shape.
    syncBareBodies();
    structureDirty = false;
    syncedAt = stamp;
}

// --- bodies without a collider shape ----------------------------------------------------------

BuildKey PhysicsWorld::Impl::bareKeyFor(const PhysicsBody& pb) const {
    BuildKey k;
    k.kind = 5;
    k.isBody = true;
    k.kinematic = pb.isKinematic;
    k.mass = pb.mass > 0 ? pb.mass : 1;
    k.gravity = pb.useGravity;
    k.drag = pb.drag;
    k.angularDrag = pb.angularDrag;
    return k;
}

void PhysicsWorld::Impl::dropBare(BodyRecord& b) {
    if (!b.bare) return;
    b.linear = b.bare->getLinearVelocity();
    b.angular = b.bare->getAngularVelocity();
    dynamics.removeRigidBody(b.bare.get());
    if (b.rigid == b.bare.get()) b.rigid = nullptr;
    b.bare.reset();
    b.bareShape.reset();
}

void PhysicsWorld::Impl::syncBareBodies() {
    for (auto& [pb, b] : bodies) {
        if (b->rigid && b->rigid != b->bare.get()) {  // a collider is its shape
            ENGINE_ASSERT(!b->bare, "a body with a collider shape has no bare rigid body");
            continue;
        }
        Mat4 pose = pb->transform().localToWorld();
        btTransform t(toBt(rotationOf(pose)), toBt(Vec3(pose[3])));
        BuildKey k = bareKeyFor(*pb);
        if (b->bare && k.sameAs(b->bareKey)) {
            if (pose != b->barePose) {
                b->barePose = pose;
                b->bare->setWorldTransform(t);
                b->bare->setInterpolationWorldTransform(t);
                if (!k.kinematic) b->bare->activate(true);
            }
            continue;
        }
        dropBare(*b);
        b->bareKey = k;
        b->barePose = pose;
        // The sphere is there for its inertia, so that torque can turn the body: at mass 1 it is
        // 0.4 x 0.05 x 0.05 = 0.001.
        b->bareShape = std::make_unique<btSphereShape>(0.05f);
        float mass = k.kinematic ? 0.0f : k.mass;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) b->bareShape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->bareShape.get(), inertia);
        info.m_startWorldTransform = t;
        b->bare = std::make_unique<btRigidBody>(info);
        btRigidBody& rb = *b->bare;
        rb.setDamping(std::clamp(k.drag, 0.0f, 0.99f), std::clamp(k.angularDrag, 0.0f, 0.99f));
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                             (k.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
        if (k.kinematic) rb.setActivationState(DISABLE_DEACTIVATION);
        if (!k.gravity) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        // No group and no mask: it pairs with nothing and no query sees it (no user pointer).
        dynamics.addRigidBody(&rb, 0, 0);
        if (!k.gravity) rb.setGravity(btVector3(0, 0, 0));
        if (!k.kinematic) {
            rb.setLinearVelocity(b->linear);
            rb.setAngularVelocity(b->angular);
            if (pb->pendingVelocity_ != Vec3(0)) rb.setLinearVelocity(toBt(pb->pendingVelocity_));
            if (pb->pendingAngular_ != Vec3(0)) rb.setAngularVelocity(toBt(pb->pendingAngular_));
            if (pb->pendingForce_ != Vec3(0)) rb.applyCentralForce(toBt(pb->pendingForce_));
            if (pb->pendingImpulse_ != Vec3(0)) rb.applyCentralImpulse(toBt(pb->pendingImpulse_));
        }
        pb->pendingVelocity_ = pb->pendingAngular_ = pb->pendingForce_ = pb->pendingImpulse_ = Vec3(0);
        b->rigid = &rb;
    }
}

// --- after a step --------------------------------------------------------------------------

void PhysicsWorld::Impl::writeBack() {
    for (auto& r : records) {
        auto* rb = asRigid(r->object.get());
        if (!rb || rb->isKinematicObject() || !rb->isActive()) continue;
        const btTransform& t = rb->getWorldTransform();
        Transform& tr = r->collider->transform();
        Quat rot = fromBt(t.getRotation());
        // Undoes the center offset of bulletPose. With center (0, 1, 0), scale 2 and no rotation,
        // a Bullet origin at height 5 puts the object at 5 - 2 = 3.
        Vec3 offset = rot * (r->collider->center * r->key.scale);
        tr.setRotation(rot);
        tr.setPosition(fromBt(t.getOrigin()) - offset);
        // Remembered as read back from the transform, so the next sync finds it equal and does not
        // push the body to where it already is.
        r->pose = tr.localToWorld();
        r->poseVersion = tr.worldVersion();
    }
    for (auto& [pb, b] : bodies) {
        btRigidBody* rb = b->bare.get();
        if (!rb || b->rigid != rb || rb->isKinematicObject() || !rb->isActive()) continue;
        const btTransform& t = rb->getWorldTransform();
        Transform& tr = pb->transform();
        tr.setRotation(fromBt(t.getRotation()));
        tr.setPosition(fromBt(t.getOrigin()));
        b->barePose = tr.localToWorld();
    }
    // The writes above raised the change count; taking it over keeps them from causing a sync by
    // themselves.
    syncedAt = Transform::changeCount();
}

namespace {

// Collects the colliders that a trigger touches during contactTest. Bullet asks needsCollision
// about objects whose bounds overlap the trigger's, and calls addSingleResult for the contact
// points it then finds. For two fixed shapes the answer is kept in a FixedPair and reused until
// either is rebuilt or moves.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    std::vector<ColliderRecord*>& found;
    // A trigger without a body: its tests against other fixed shapes are looked up here first.
    std::vector<FixedPair>* fixedPairs = nullptr;
    static constexpr size_t kNoPair = ~size_t(0);
    mutable size_t testing = kNoPair;  // the pair whose narrowphase runs now, to be remembered

    explicit OverlapCollector(std::vector<ColliderRecord*>& storage) : found(storage) { found.clear(); }
    void add(ColliderRecord* r) const {
        if (r && std::find(found.begin(), found.end(), r) == found.end()) found.push_back(r);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        testing = kNoPair;
        if (!filter.accepts(o)) return false;
        if (!fixedPairs || btRigidBody::upcast(o)) return true;
        auto* r = static_cast<ColliderRecord*>(o->getUserPointer());
        for (FixedPair& p : *fixedPairs) {
            if (p.other != o) continue;
            if (p.otherBuild == r->build && p.otherPose == o->getWorldTransform()) {
                p.seen = true;
                if (p.touching) add(r);
                return false;
            }
            p = FixedPair{o, r->build, o->getWorldTransform(), false, true};
            testing = size_t(&p - fixedPairs->data());
            return true;
        }
        fixedPairs->push_back(FixedPair{o, r->build, o->getWorldTransform(), false, true});
        testing = fixedPairs->size() - 1;
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;  // a near miss, not a touch
        const btCollisionObject* other = b->getCollisionObject() == filter.exclude ? a->getCollisionObject()
                                                                                     : b->getCollisionObject();
        if (testing != kNoPair && (*fixedPairs)[testing].other == other) (*fixedPairs)[testing].touching = true;
        add(static_cast<ColliderRecord*>(other->getUserPointer()));
        return 0;
    }
};

}  // namespace

// Finds what each trigger overlaps, compares it with the last step's list and queues the
// differences, then calls the hooks. The two phases are apart because a hook may add or remove
// colliders, which would change the records being walked.
void PhysicsWorld::Impl::reportTriggers() {
    auto& events = triggerEvents;
    events.clear();
    for (auto& r : records) {
        if (!r->isTrigger() || !r->object) continue;
        OverlapCollector cb(overlapScratch);
        cb.filter.exclude = r->object.get();
        cb.filter.layerMask = physics::collisionMask(r->key.layer);
        if (!asRigid(r->object.get())) {
            const btTransform& pose = r->object->getWorldTransform();
            if (r->fixedPairsBuild != r->build || !(r->fixedPairsPose == pose)) {
                r->fixedPairs.clear();
                r->fixedPairsBuild = r->build;
                r->fixedPairsPose = pose;
            }
            // Room for the shapes a trigger usually has about it, before the first step needs it.
            if (r->fixedPairs.capacity() == 0) r->fixedPairs.reserve(16);
            cb.fixedPairs = &r->fixedPairs;
        }
        dynamics.contactTest(r->object.get(), cb);
        if (cb.fixedPairs) {
            // Shapes no longer near the trigger are forgotten; they are tested afresh if they come back.
            std::erase_if(r->fixedPairs, [](const FixedPair& p) { return !p.seen; });
            for (FixedPair& p : r->fixedPairs) p.seen = false;
        }
        auto& now = insideScratch;
        now.clear();
        for (ColliderRecord* o : cb.found) {
            if (&o->collider->object() == &r->collider->object()) continue;
            now.emplace_back(o->collider);
        }
        std::sort(now.begin(), now.end(),
                  [](const Ref<Collider>& a, const Ref<Collider>& b) { return a->serial() < b->serial(); });
        // If A and B were inside and now B and C are, the events are leave A, stay B, enter C,
        // stay C, taking the colliders in order of creation. One destroyed meanwhile leaves an
        // empty reference and gets no leave report.
        for (auto& was : r->inside)
            if (was && std::find(now.begin(), now.end(), was) == now.end()) events.push_back({0, r->collider, was});
        for (auto& is : now) {
            if (std::find(r->inside.begin(), r->inside.end(), is) == r->inside.end())
                events.push_back({1, r->collider, is});
            events.push_back({2, r->collider, is});
        }
        // Swapping keeps both lists' storage for the next step.
        r->inside.swap(now);
    }
    for (auto& e : events) {
        Collider* t = e.trigger.get();
        Collider* o = e.other.get();
        if (!t || !o) continue;
        auto call = [&](Component& c, Collider& arg) {
            if (e.kind == 0) c.onTriggerLeave(arg);
            else if (e.kind == 1) c.onTriggerEnter(arg);
            else c.onTriggerStay(arg);
        };
        sendTo(&t->object(), reportTargets, [&](Component& c) { if (Collider* x = e.other.get()) call(c, *x); });
        sendTo(&o->object(), reportTargets, [&](Component& c) { if (Collider* x = e.trigger.get()) call(c, *x); });
    }
    // Drop the references now rather than hold removed colliders until the next step.
    events.clear();
}

// Reports a pair in the step when it starts touching. touching holds the last step's pairs as
// sorted serial numbers; a pair missing from it is new, and its deepest contact point supplies the
// report.
void PhysicsWorld::Impl::reportCollisions() {
    auto& now = touchingScratch;
    now.clear();
    auto& events = collisionEvents;
    events.clear();
    auto wasTouching = [&](std::pair<uint64_t, uint64_t> key) {
        return std::binary_search(touching.begin(), touching.end(), key);
    };
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        auto* ra = recordOf(m->getBody0());
        auto* rb = recordOf(m->getBody1());
        if (!ra || !rb || ra->isTrigger() || rb->isTrigger()) continue;
        auto dynamicBody = [](ColliderRecord* r) {
            auto* b = asRigid(r->object.get());
            return b && !b->isKinematicObject();
        };
        if (!dynamicBody(ra) && !dynamicBody(rb)) continue;
        if (m->getNumContacts() == 0) continue;
        // Ordered low to high, so a pair has one key whichever body Bullet lists first. The
        // spelled-out type copies the numbers; with auto they would be references to temporaries.
        std::pair<uint64_t, uint64_t> key = std::minmax(ra->collider->serial(), rb->collider->serial());
        if (wasTouching(key)) {
            // Resting contacts wobble about zero distance; while the manifold lives they still touch.
            now.push_back(key);
            continue;
        }
        int deepest = -1;
        // A new pair must come within 0.001. At 0.005 apart it is not reported yet, while a pair
        // already touching stays so at that distance as long as Bullet keeps a contact point.
        float depth = 0.001f;
        for (int p = 0; p < m->getNumContacts(); ++p)
            if (m->getContactPoint(p).getDistance() <= depth) {
                depth = m->getContactPoint(p).getDistance();
                deepest = p;
            }
        if (deepest < 0) continue;
        now.push_back(key);
        const btManifoldPoint& cp = m->getContactPoint(deepest);
        events.push_back({ra->collider, rb->collider, fromBt(cp.getPositionWorldOnB()), fromBt(cp.m_normalWorldOnB)});
    }
    // Sorting serves the binary search of the next step; duplicates can come from a pair with more
    // than one manifold.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    touching.swap(now);
    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        PhysicsBody* ba = a->attachedBody();
        PhysicsBody* bb = b->attachedBody();
        Vec3 va = ba ? ba->velocity() : Vec3(0), vb = bb ? bb->velocity() : Vec3(0);
        // The normal points from b to a, as a's report needs it, and is turned round for b.
        // Velocities of (2, 0, 0) for a and (-1, 0, 0) for b give (3, 0, 0) and (-3, 0, 0). They
        // are read after the step, so the contact has already acted on them.
        CollisionInfo forA{b, bb, e.point, e.normalOnB, va - vb};
        CollisionInfo forB{a, ba, e.point, -e.normalOnB, vb - va};
        sendTo(&a->object(), reportTargets, [&](Component& c) { c.onCollisionBegin(forA); });
        if (e.b) sendTo(&b->object(), reportTargets, [&](Component& c) { c.onCollisionBegin(forB); });
    }
    events.clear();
}

// --- the system ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World&) : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders and bodies can outlive this system; without this they would keep pointers to freed
    // records, and inWorld would still say true.
    for (auto& r : impl_->records) r->collider->record_ = nullptr;
    for (auto& [body, rec] : impl_->bodies) body->record_ = nullptr;
}

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->dynamics.getGravity()); }

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->dynamics.setGravity(toBt(g));
    // Bullet hands new gravity to awake bodies only. Sleeping ones get it here and are woken, or
    // they would hang where they rested.
    for (auto& r : impl_->records)
        if (auto* rb = asRigid(r->object.get())) {
            if (rb->getFlags() & BT_DISABLE_WORLD_GRAVITY) continue;
            rb->setGravity(toBt(g));
            rb->activate(true);
        }
}

void PhysicsWorld::sync() { impl_->syncAll(false); }

int PhysicsWorld::overlappingPairs() const {
    return impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}

void PhysicsWorld::add(Collider& c) {
    if (c.record_) return;
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    // Set before keyFor, whose search for the body's shape passes over colliders not in the world;
    // without it this one could not find itself.
    c.record_ = r.get();
    ColliderRecord& rec = *r;
    impl_->records.push_back(std::move(r));
    rec.pose = c.transform().localToWorld();
    rec.poseVersion = c.transform().worldVersion();
    BodyRecord* body = nullptr;
    BuildKey k = impl_->keyFor(c, rec.pose, body);
    impl_->build(rec, k, body);
    // Another collider of the object may have been the body's shape; let the next sync decide.
    impl_->structureDirty = true;
}

void PhysicsWorld::remove(Collider& c) {
    if (!c.record_) return;
    auto& recs = impl_->records;
    auto it = std::find_if(recs.begin(), recs.end(), [&](auto& r) { return r.get() == c.record_; });
    if (it != recs.end()) {
        impl_->destroy(**it);
        recs.erase(it);
    }
    c.record_ = nullptr;
    impl_->structureDirty = true;
    // A body that lost its shape keeps moving from now on, not from the next step.
    impl_->syncBareBodies();
}

// Only notes the body. The next sync builds its rigid body, and values set until then wait in the
// pending fields.
void PhysicsWorld::bodyEnabled(PhysicsBody& b) {
    b.record_ = impl_->bodyRecord(&b);
    impl_->structureDirty = true;
}

void PhysicsWorld::bodyDisabled(PhysicsBody& b) {
    auto it = impl_->bodies.find(&b);
    if (it == impl_->bodies.end()) return;
    BodyRecord* rec = it->second.get();
    impl_->dropBare(*rec);
    // The shape stays in the world as a fixed collider, at once: the body may be going away.
    for (auto& r : impl_->records) {
        if (r->body != rec) continue;
        BodyRecord* none = nullptr;
        BuildKey k = impl_->keyFor(*r->collider, r->pose, none);
        // With no body given, build takes the fixed branch even if the key still asks for one. It
        // also saves the velocity into rec, so rec must be erased later than this.
        impl_->build(*r, k, nullptr);
    }
    b.record_ = nullptr;
    impl_->bodies.erase(it);
    impl_->structureDirty = true;
}

// The order matters: the game's changes go in first, and the hooks come last so that they see
// objects already moved by this step.
void PhysicsWorld::physicsStep(float dt) {
    impl_->syncAll(true);
    // Zero substeps makes Bullet take one step of exactly dt, with no remainder carried over to
    // the next call.
    impl_->dynamics.stepSimulation(dt, 0, dt);
    impl_->writeBack();
    impl_->reportTriggers();
    impl_->reportCollisions();
}

}  // namespace engine
