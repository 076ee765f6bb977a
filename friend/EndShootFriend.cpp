/*
 * Forwards each entry of an object tagged Player to shoot, with no limit on repeats; without an
 * enemyAI, entering does nothing.
 */
#include "friend/EndShootFriend.h"

#include "friend/EnemyAIControllerEnd.h"
#include "platform/physics/Collider.h"

using namespace engine;

void EndShootFriend::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (EnemyAIControllerEnd* ai = enemyAI.get()) ai->shoot();
}

void EndShootFriend::reflect(TypeBuilder<EndShootFriend>& t) { t.field("enemyAI", &EndShootFriend::enemyAI); }

REGISTER_COMPONENT(EndShootFriend)
