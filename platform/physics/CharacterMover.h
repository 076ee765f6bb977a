#pragma once
// The capsule character mover: an upright capsule that moves only when told to, sliding along
// what it meets (collide-and-slide over sweeps of the physics world). It stops at walls and slides
// along them, climbs slopes up to slopeLimit and steps up to stepOffset, and falls only as far as
// the motion it is given says: gravity is the caller's business. It is a collider itself, so rays,
// triggers and bodies see it. While it is disabled it is out of the world and its object may be
// placed anywhere.
//
// A mover is moved only by its own moves and by the game setting its transform. When a move
// starts inside something because the mover itself was put there (placed, or made taller or
// wider), it is pushed out first. What moves into a mover (a kinematic body, an agent's collider,
// another mover) never pushes it: a player crouched in a wardrobe stays inside when the friend
// walks up to its door, and their own next move slides away from him.
#include "platform/physics/Collider.h"

namespace engine {

enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) { return CollisionFlags(uint32_t(a) | uint32_t(b)); }
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) { return CollisionFlags(uint32_t(a) & uint32_t(b)); }
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterMover;

// Reported through onControllerHit to the components of the mover's object, once per collider
// touched during a move.
struct ControllerHit {
    CharacterMover* controller = nullptr;
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};         // of the touched surface, towards the mover
    Vec3 moveDirection{0};  // the move's direction, unit length
    float moveLength = 0;   // the whole move's length
    PhysicsBody* body() const;
    SceneObject* object() const;
};

class CharacterMover : public Collider {
public:
    float height = 2;         // whole height, caps included; 0 (or below 2 x radius) is a sphere
    float radius = 0.5f;
    float slopeLimit = 45;    // degrees: steeper ground is a wall
    float stepOffset = 0.3f;  // the highest step it climbs
    float skin = 0.01f;       // the gap it keeps from what it touches

    // Moves by a world displacement; returns what the capsule touched.
    CollisionFlags move(Vec3 motion);
    bool isGrounded() const { return grounded_; }
    // The displacement achieved by the last move over the time of its step.
    Vec3 velocity() const { return velocity_; }
    CollisionFlags collisionFlags() const { return flags_; }

    static void reflect(TypeBuilder<CharacterMover>& t);

private:
    bool grounded_ = false;
    Vec3 velocity_{0};
    CollisionFlags flags_ = CollisionFlags::None;
    // Where and how large the capsule was when its last move ended: starting from there, any
    // overlap came from something else moving.
    bool settled_ = false;
    Vec3 settledAt_{0};
    float settledHeight_ = 0, settledRadius_ = 0;
};

template <>
struct EnumNames<CollisionFlags> {
    static constexpr std::pair<CollisionFlags, const char*> names[] = {
        {CollisionFlags::None, "none"},
        {CollisionFlags::Sides, "sides"},
        {CollisionFlags::Above, "above"},
        {CollisionFlags::Below, "below"},
        {CollisionFlags::Sides | CollisionFlags::Above, "sides|above"},
        {CollisionFlags::Sides | CollisionFlags::Below, "sides|below"},
        {CollisionFlags::Above | CollisionFlags::Below, "above|below"},
        {CollisionFlags::Sides | CollisionFlags::Above | CollisionFlags::Below, "sides|above|below"}};
};

}  // namespace engine
