/*
 * Compares the controller's state with the one remembered from the frame before, so a chase that
 * goes on does not restart the sound.
 */
#include "friend/ChaseSting.h"

using namespace engine;

void ChaseSting::onCreate() {
    friend_ = object().getInParent<EnemyAIController>();
    // A source already set wins over the object's own.
    if (!audioSource) audioSource = get<AudioSource>();
}

void ChaseSting::onFrame() {
    EnemyAIController* ai = friend_.get();
    if (!ai) return;
    EnemyAIController::State now = ai->mystate;
    if (now == EnemyAIController::State::Chase && last_ != now && audioSource) audioSource->play();
    last_ = now;
}

void ChaseSting::reflect(TypeBuilder<ChaseSting>& t) { t.field("audioSource", &ChaseSting::audioSource); }

REGISTER_COMPONENT(ChaseSting)
