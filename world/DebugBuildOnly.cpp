/*
 * Removes its object from the world at creation when the build lacks GAME_ASSERTS.
 */
#include "world/DebugBuildOnly.h"

#include "platform/core/World.h"

using namespace engine;

void DebugBuildOnly::onCreate() {
    if (!kDebugBuild) world().remove(&object());
}

void DebugBuildOnly::reflect(TypeBuilder<DebugBuildOnly>&) {}

REGISTER_COMPONENT(DebugBuildOnly)
