/*
 * Plays a step sound chosen by the static area flags of EnemyAIController; with neither flag set,
 * the step is silent.
 */
#include "player/FootstepPlayerCheck.h"

#include "friend/EnemyAIController.h"

using namespace engine;

void FootstepPlayerCheck::playCheck() {
    if (!audioSource) return;
    // Both flags set: the snow is played last and is the one heard.
    if (EnemyAIController::isHouse) {
        // Both grounds share one source, so each branch sets volume and clip before playing;
        // otherwise a house step after a garden step would stay at 0.2.
        audioSource->volume = 1;
        audioSource->clip = def;
        audioSource->play();
    }
    if (EnemyAIController::isGarden) {
        audioSource->volume = 0.2f;
        audioSource->clip = snow;
        audioSource->play();
    }
}

void FootstepPlayerCheck::reflect(TypeBuilder<FootstepPlayerCheck>& t) {
    t.field("snow", &FootstepPlayerCheck::snow);
    t.field("def", &FootstepPlayerCheck::def);
    t.field("audioSource", &FootstepPlayerCheck::audioSource);
    t.op("playCheck", &FootstepPlayerCheck::playCheck);
}

REGISTER_COMPONENT(FootstepPlayerCheck)
