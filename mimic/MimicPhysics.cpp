#include "mimic/MimicPhysics.h"

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

using namespace engine;

namespace mimic_physics {

bool groundBelow(World& world, Vec3 origin, Vec3& hitPoint) {
    RaycastHit hit;
    if (!physics::raycast(world, origin, vec::down, hit)) return false;
    hitPoint = hit.point;
    return true;
}

bool lineBlocked(World& world, Vec3 from, Vec3 to, Vec3* hitPoint) {
    RaycastHit hit;
    if (!physics::linecast(world, from, to, &hit)) return false;
    if (hitPoint) *hitPoint = hit.point;
    return true;
}

}  // namespace mimic_physics
