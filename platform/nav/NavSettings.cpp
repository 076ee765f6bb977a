/*
 * Registers NavSettings as a component and lists its reflected fields; all but walkableLayers are
 * inherited from NavBakeSettings, so a setting added there needs its own line here to be
 * reflected.
 */
#include "platform/nav/NavSettings.h"

namespace engine {

void NavSettings::reflect(TypeBuilder<NavSettings>& t) {
    t.field("agentRadius", &NavSettings::agentRadius);
    t.field("agentHeight", &NavSettings::agentHeight);
    t.field("maxClimb", &NavSettings::maxClimb);
    t.field("maxSlope", &NavSettings::maxSlope);
    t.field("cellSize", &NavSettings::cellSize);
    t.field("cellHeight", &NavSettings::cellHeight);
    t.field("minRegionArea", &NavSettings::minRegionArea);
    t.field("walkableLayers", &NavSettings::walkableLayers);
}

REGISTER_COMPONENT(NavSettings)

}  // namespace engine
