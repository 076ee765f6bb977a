#include "mimic/MimicPhysics.h"

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

using namespace engine;

namespace mimic_physics {

namespace {

// The default layers: every layer but "Ignore Raycast", so that what a level author puts there
// neither carries a foot nor blocks a strand.
uint32_t defaultLayers() {
    static const uint32_t mask = kAllLayers & ~physics::layerMask({"Ignore Raycast"});
    return mask;
}

}  // namespace

bool groundBelow(World& world, Vec3 origin, Vec3& hitPoint) {
    RaycastHit hit;
    if (!physics::raycast(world, origin, vec::down, hit, 1e30f, defaultLayers())) return false;
    hitPoint = hit.point;
    return true;
}

bool lineBlocked(World& world, Vec3 from, Vec3 to, Vec3* hitPoint) {
    RaycastHit hit;
    if (!physics::linecast(world, from, to, &hit, defaultLayers())) return false;
    if (hitPoint) *hitPoint = hit.point;
    return true;
}

}  // namespace mimic_physics
