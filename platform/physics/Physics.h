#pragma once
// Physics queries against the colliders of a world: ray casts, sphere casts, line tests and sphere
// overlaps on layer masks. Trigger volumes are skipped unless a query asks for them. Every query
// first brings colliders whose objects have moved up to date, so code may move an object and
// query at once. Distances are in world units; directions need not be normalised.
#include "platform/core/Math.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace engine {

class World;
class SceneObject;
class Collider;

inline constexpr uint32_t kAllLayers = 0xffffffffu;
enum class Triggers { Ignore, Collide };

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;  // along the query's direction from its origin
    Collider* collider = nullptr;
    SceneObject* object() const;
};

namespace physics {

// The closest hit along the ray. A ray that starts inside a collider does not hit that collider.
bool raycast(World&, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e30f,
             uint32_t layerMask = kAllLayers, Triggers = Triggers::Ignore);
bool raycast(World&, Vec3 origin, Vec3 direction, float maxDistance = 1e30f, uint32_t layerMask = kAllLayers,
             Triggers = Triggers::Ignore);
// A sphere swept along the direction; colliders it overlaps where it starts are not hit.
bool sphereCast(World&, Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                uint32_t layerMask = kAllLayers, Triggers = Triggers::Ignore);
// Anything between the two points (the closest hit, when asked for).
bool linecast(World&, Vec3 from, Vec3 to, RaycastHit* hit = nullptr, uint32_t layerMask = kAllLayers,
              Triggers = Triggers::Ignore);
// Every collider touching or inside the sphere, in a stable order (by object, then component).
std::vector<Collider*> overlapSphere(World&, Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                     Triggers = Triggers::Ignore);
// The same into a list the caller keeps, so that a query every few frames allocates nothing.
void overlapSphere(World&, Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                   Triggers = Triggers::Ignore);

// Layers have names in content/layers.json; -1 for an unknown name.
int layerIndex(std::string_view name);
// The mask of the named layers; unknown names add nothing.
uint32_t layerMask(std::initializer_list<std::string_view> names);

// The world's gravity in units per second squared, (0, -9.81, 0) unless changed.
Vec3 gravity(World&);
void setGravity(World&, Vec3 g);

}  // namespace physics
}  // namespace engine
