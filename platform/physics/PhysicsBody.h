#pragma once
// A rigid body: makes the first non-trigger collider of its object (box, sphere or capsule) move
// under forces, gravity and contacts, and writes the motion back to the object's transform. Without
// such a collider it is still a body: it falls and takes forces, but touches nothing and no query
// sees it (an ingredient whose collider the pot took drops out of the scene). A
// kinematic body is moved by the game (its transform) and pushes dynamic bodies but is never
// pushed. Bodies may be added and removed at run time; disabling one takes it out of the world and
// leaves its collider as a fixed shape.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

namespace engine {

enum class ForceMode {
    Force,    // newtons: changes velocity by force / mass x step time, over the next physics step
    Impulse,  // newton-seconds: changes velocity by impulse / mass at once
};

enum class CollisionDetection { Discrete, Continuous, ContinuousDynamic };

struct BodyRecord;

class PhysicsBody : public Component {
public:
    float mass = 1;  // kilograms, > 0
    bool isKinematic = false;
    bool useGravity = true;
    // Linear and angular damping per second, in [0, 1).
    float drag = 0;
    float angularDrag = 0.05f;
    // Continuous modes stop fast small bodies from passing through thin walls.
    CollisionDetection collisionDetection = CollisionDetection::Discrete;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 w);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

    static void reflect(TypeBuilder<PhysicsBody>& t);

private:
    friend class PhysicsWorld;
    // Velocity and forces given while the body is not yet in the world wait for it.
    Vec3 pendingVelocity_{0};
    Vec3 pendingAngular_{0};
    Vec3 pendingForce_{0};
    Vec3 pendingImpulse_{0};
    BodyRecord* record_ = nullptr;
};

template <>
struct EnumNames<ForceMode> {
    static constexpr std::pair<ForceMode, const char*> names[] = {{ForceMode::Force, "force"},
                                                                  {ForceMode::Impulse, "impulse"}};
};
template <>
struct EnumNames<CollisionDetection> {
    static constexpr std::pair<CollisionDetection, const char*> names[] = {
        {CollisionDetection::Discrete, "discrete"},
        {CollisionDetection::Continuous, "continuous"},
        {CollisionDetection::ContinuousDynamic, "continuousDynamic"}};
};

}  // namespace engine
