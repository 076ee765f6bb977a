#pragma once
// The three physics questions the mimic's body asks, in one place so that the spawner, the strands
// and the body agree on which colliders count: the default layers (all but "Ignore Raycast"),
// trigger volumes ignored (the mimic's own catch volume must not catch its feet).
#include "platform/core/Math.h"

namespace engine {
class World;
}

namespace mimic_physics {

// A ray straight down from origin without length limit; the hit point, or false.
bool groundBelow(engine::World& world, engine::Vec3 origin, engine::Vec3& hitPoint);
// Whether the segment from → to hits a collider; if so and hitPoint is given, where.
bool lineBlocked(engine::World& world, engine::Vec3 from, engine::Vec3 to, engine::Vec3* hitPoint = nullptr);

}  // namespace mimic_physics
