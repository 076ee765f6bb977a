#pragma once
// A forbidden zone on the way to the lab: a player who steps in is shot by the final-night friend.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class EnemyAIControllerEnd;

class EndShootFriend : public engine::Component {
public:
    engine::Ref<EnemyAIControllerEnd> enemyAI;

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<EndShootFriend>& t);
};
