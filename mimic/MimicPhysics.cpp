#include "mimic/MimicPhysics.h"

#include "platform/core/World.h"

#include "platform/physics/Physics.h"

// Until the physics world is linked in, nothing is hit.
#define MIMIC_HAS_PHYSICS_IMPL 0
#if MIMIC_HAS_PHYSICS_IMPL
#define MIMIC_HAS_PHYSICS 1
#endif

using namespace engine;

namespace mimic_physics {

bool groundBelow(World& world, Vec3 origin, Vec3& hitPoint) {
#ifdef MIMIC_HAS_PHYSICS
    RaycastHit hit;
    if (!physics::raycast(world, origin, vec::down, hit)) return false;
    hitPoint = hit.point;
    return true;
#else
    (void)world, (void)origin, (void)hitPoint;
    return false;
#endif
}

bool lineBlocked(World& world, Vec3 from, Vec3 to, Vec3* hitPoint) {
#ifdef MIMIC_HAS_PHYSICS
    RaycastHit hit;
    if (!physics::linecast(world, from, to, &hit)) return false;
    if (hitPoint) *hitPoint = hit.point;
    return true;
#else
    (void)world, (void)from, (void)to, (void)hitPoint;
    return false;
#endif
}

}  // namespace mimic_physics
