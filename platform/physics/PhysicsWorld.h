#pragma once
// The physics world of a game world (Bullet behind a private implementation). Colliders, bodies
// and movers register themselves; each physics step it brings moved objects up to date, steps the
// simulation once by the fixed step, writes dynamic bodies back to their objects, and sends the
// trigger and collision-begin reports. Created on first use through World::system<PhysicsWorld>().
#include "platform/core/World.h"

#include <memory>

namespace engine {

class Collider;
class PhysicsBody;
class CharacterMover;

class PhysicsWorld : public WorldSystem {
public:
    profile::Category profileCategory() const override { return profile::Category::Physics; }
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // Before anything else that steps: queries of later systems see this step's poses.
    int order() const override { return -100; }
    void physicsStep(float dt) override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // Brings colliders whose objects moved up to date (the step also picks up changed fields).
    // Queries call it.
    void sync();

    // Pairs of colliders whose bounds overlap and that may touch: only pairs with a dynamic body.
    int overlappingPairs() const;

    // For colliders, bodies and movers.
    void add(Collider& c);
    void remove(Collider& c);
    void bodyEnabled(PhysicsBody& b);
    void bodyDisabled(PhysicsBody& b);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
