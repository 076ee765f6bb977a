/*
 * Passes the "AI" object's entry into the volume on to its EnemyAIControllerEnd.
 */
#include "friend/TriggerSleepPlayer.h"

#include "friend/EnemyAIControllerEnd.h"
#include "platform/physics/Collider.h"

using namespace engine;

void TriggerSleepPlayer::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("AI")) return;
    // A tagged object without this controller passes through with no effect.
    if (auto* ai = other.object().get<EnemyAIControllerEnd>()) ai->sleepPlayer();
}

void TriggerSleepPlayer::reflect(TypeBuilder<TriggerSleepPlayer>&) {}

REGISTER_COMPONENT(TriggerSleepPlayer)
