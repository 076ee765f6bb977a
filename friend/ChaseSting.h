#pragma once
// The sting a player hears the moment the friend starts a chase: its audio source plays once each
// time the friend of its nearest parent turns from patrol to chase, so a catch from behind never
// comes without warning.
#include "friend/EnemyAIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class ChaseSting : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;

    void onCreate() override;
    void onFrame() override;

    static void reflect(engine::TypeBuilder<ChaseSting>& t);

private:
    engine::Ref<EnemyAIController> friend_;
    EnemyAIController::State last_ = EnemyAIController::State::Patrol;
};
