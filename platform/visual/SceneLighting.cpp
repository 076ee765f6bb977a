/*
 * Chooses the lighting for a point: an enabled zone containing it comes first, then an enabled
 * lighting without a zone, then null.
 */
#include "platform/visual/SceneLighting.h"

#include <cmath>

namespace engine {

bool SceneLighting::contains(Vec3 p) const {
    if (zoneSize == Vec3(0)) return true;
    // Testing in the object's own space lets the box follow its object. The faces count as inside:
    // a zoneSize.x of 8 accepts local x from -4 to 4.
    Vec3 local = transform().inverseTransformPoint(p);
    Vec3 half = zoneSize * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

const SceneLighting* SceneLighting::at(const World& world, Vec3 point) {
    const SceneLighting* everywhere = nullptr;
    // Asked by every camera every frame: the list keeps its storage.
    thread_local std::vector<SceneLighting*> zones;
    world.findComponents(zones);
    for (SceneLighting* l : zones) {
        if (!l->enabled()) continue;
        if (l->zoneSize == Vec3(0)) {
            // Kept as a fallback while the search goes on, since a later zone may still win. Among
            // several candidates of one sort, the first in the list is taken.
            if (!everywhere) everywhere = l;
        } else if (l->contains(point)) {
            return l;
        }
    }
    return everywhere;
}

void SceneLighting::reflect(TypeBuilder<SceneLighting>& t) {
    t.field("ambient", &SceneLighting::ambient);
    t.field("fog", &SceneLighting::fog);
    t.field("fogColor", &SceneLighting::fogColor);
    t.field("fogStart", &SceneLighting::fogStart);
    t.field("fogEnd", &SceneLighting::fogEnd);
    t.field("zoneSize", &SceneLighting::zoneSize);
}
REGISTER_COMPONENT(SceneLighting)

}  // namespace engine
