/*
 * Passes the game's reads and changes of velocity, force and sleep on to the Bullet rigid body
 * that PhysicsWorld keeps for this component. The world may replace that rigid body at a sync, so
 * it is looked up through record_ on every call. While there is none, velocities, forces and
 * impulses gather in the pending fields, which the world applies and clears when it builds one.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/physics/BulletWorld.h"

namespace engine {

namespace {
// Gives the rigid body only if forces can move it: null before the component is enabled, before
// the world has built it, and while it is kinematic.
btRigidBody* dynamicRigid(BodyRecord* r) {
    if (!r || !r->rigid || r->rigid->isKinematicObject()) return nullptr;
    return r->rigid;
}
}  // namespace

Vec3 PhysicsBody::velocity() const {
    if (record_ && record_->rigid) return fromBt(record_->rigid->getLinearVelocity());
    return pendingVelocity_;
}

void PhysicsBody::setVelocity(Vec3 v) {
    if (btRigidBody* rb = dynamicRigid(record_)) {
        // Bullet does not move a sleeping body, so without waking it the new velocity would have
        // no effect.
        rb->activate(true);
        rb->setLinearVelocity(toBt(v));
    } else {
        pendingVelocity_ = v;
    }
}

Vec3 PhysicsBody::angularVelocity() const {
    if (record_ && record_->rigid) return fromBt(record_->rigid->getAngularVelocity());
    return pendingAngular_;
}

void PhysicsBody::setAngularVelocity(Vec3 w) {
    if (btRigidBody* rb = dynamicRigid(record_)) {
        rb->activate(true);
        rb->setAngularVelocity(toBt(w));
    } else {
        pendingAngular_ = w;
    }
}

void PhysicsBody::addForce(Vec3 force, ForceMode mode) {
    // Tests the field as well as the rigid body, which may stay dynamic until the next sync after
    // the field is set.
    if (isKinematic) return;
    if (btRigidBody* rb = dynamicRigid(record_)) {
        rb->activate(true);  // a sleeping body ignores forces
        if (mode == ForceMode::Force)
            rb->applyCentralForce(toBt(force));
        else
            rb->applyCentralImpulse(toBt(force));
        return;
    }
    (mode == ForceMode::Force ? pendingForce_ : pendingImpulse_) += force;
}

void PhysicsBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody* rb = dynamicRigid(record_);
    if (!rb) {
        // With no rigid body there is no centre of mass to measure from, so the force waits as a
        // central push.
        addForce(force, mode);
        return;
    }
    rb->activate(true);
    // Bullet wants the point relative to the centre of mass, in world axes: (1, 2, 0) on a body
    // centred at (1, 1, 0) gives (0, 1, 0).
    btVector3 rel = toBt(worldPoint) - rb->getCenterOfMassPosition();
    if (mode == ForceMode::Force)
        rb->applyForce(toBt(force), rel);
    else
        rb->applyImpulse(toBt(force), rel);
}

void PhysicsBody::addTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* rb = dynamicRigid(record_);
    if (!rb) return;
    rb->activate(true);
    if (mode == ForceMode::Force)
        rb->applyTorque(toBt(torque));
    else
        rb->applyTorqueImpulse(toBt(torque));
}

bool PhysicsBody::isSleeping() const {
    return record_ && record_->rigid && !record_->rigid->isActive();
}

void PhysicsBody::wakeUp() {
    if (record_ && record_->rigid) record_->rigid->activate(true);
}

void PhysicsBody::onEnable() { world().system<PhysicsWorld>().bodyEnabled(*this); }

void PhysicsBody::onDisable() {
    if (auto* pw = world().findSystem<PhysicsWorld>()) pw->bodyDisabled(*this);
}

void PhysicsBody::reflect(TypeBuilder<PhysicsBody>& t) {
    t.field("mass", &PhysicsBody::mass).unit("kg").atLeast(0.001);
    t.field("isKinematic", &PhysicsBody::isKinematic);
    t.field("useGravity", &PhysicsBody::useGravity);
    t.field("drag", &PhysicsBody::drag).unit("per second").between(0, 0.99);
    t.field("angularDrag", &PhysicsBody::angularDrag).unit("per second").between(0, 0.99);
    t.field("collisionDetection", &PhysicsBody::collisionDetection);
    t.property<Vec3>("velocity", [](const PhysicsBody& b) { return b.velocity(); },
                     [](PhysicsBody& b, Vec3 v) { b.setVelocity(v); });
    t.property<Vec3>("angularVelocity", [](const PhysicsBody& b) { return b.angularVelocity(); },
                     [](PhysicsBody& b, Vec3 v) { b.setAngularVelocity(v); });
    t.op("WakeUp", &PhysicsBody::wakeUp);
}

REGISTER_COMPONENT(PhysicsBody)

}  // namespace engine
