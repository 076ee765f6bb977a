#pragma once
// What the renderer itself shows under --debug-draw: every collider's volume (trigger volumes in
// yellow, solid colliders in grey, character movers in cyan).
#include "platform/render/DebugDraw.h"

namespace engine {

void drawColliderVolumes(World& world, DebugDraw& into);

}  // namespace engine
