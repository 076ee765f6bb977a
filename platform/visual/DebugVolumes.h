#pragma once
// What the renderer itself shows under --debug-draw: every collider's volume (trigger volumes in
// yellow, solid colliders in grey, character movers in cyan), and each navigation agent's
// heading: a line to its destination (magenta) and its velocity (white).
#include "platform/visual/DebugDraw.h"

namespace engine {

void drawColliderVolumes(World& world, DebugDraw& into);

}  // namespace engine
