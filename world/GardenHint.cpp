/*
 * Tests two conditions every frame and removes its own object when either holds; an empty player
 * reference never counts as gone.
 */
#include "world/GardenHint.h"

#include "friend/EnemyAIController.h"

#include "platform/core/World.h"

using namespace engine;

void GardenHint::onFrame() {
    bool playerGone = player && !player->activeInScene();
    if (EnemyAIController::isHouse || playerGone) world().remove(&object());
}

void GardenHint::reflect(TypeBuilder<GardenHint>& t) { t.field("player", &GardenHint::player); }

REGISTER_COMPONENT(GardenHint)
