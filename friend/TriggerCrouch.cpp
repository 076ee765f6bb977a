/*
 * Crouches and hides a player who enters a low volume and reverses this when they leave. Both ways
 * friendSeesPlayer() decides whether the hidden flag, the overlay clip and the spell button
 * change, while the crouch flips regardless. The hidden flag is static and shared with
 * HideTrigger.
 */
#include "friend/TriggerCrouch.h"

#include "game/DifficultyMode.h"
#include "friend/FieldOfView.h"
#include "friend/SpellButton.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"
#include "player/PlayerController.h"

using namespace engine;

namespace {

ClipPlayer* hideAnim(World& world) {
    SceneObject* o = world.findByName("HideAnim");
    return o ? o->get<ClipPlayer>() : nullptr;
}

}  // namespace

void TriggerCrouch::onCreate() {
    SceneObject* ai = world().findByTag("AI");
    enemyAI = ai ? ai->get<EnemyAIController>() : nullptr;
}

// A missing friend or one without FieldOfView counts as not seeing. The answer comes from the last
// periodic check, so it can be about 0.2 seconds old.
bool TriggerCrouch::friendSeesPlayer() const {
    const EnemyAIController* ai = enemyAI.get();
    const FieldOfView* sight = ai ? ai->object().get<FieldOfView>() : nullptr;
    return sight && sight->canSeePlayer;
}

bool TriggerCrouch::hidingCounts() const {
    // With the potion in the level, the potion alone decides whether the player is hidden.
    return difficulty::isNotOn(prefs(world()), difficulty::invisibilityPointion);
}

// Takes the controller from the object that touched the volume, so no player reference has to be
// set up.
void TriggerCrouch::crouchToggle(Collider& other) {
    if (PlayerController* p = other.object().get<PlayerController>()) p->Crouch();
}

void TriggerCrouch::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    // A player who is seen going in is not hidden by it and keeps the spell button.
    if (!friendSeesPlayer()) {
        if (hidingCounts()) EnemyAIController::isPlayerHide = true;
        if (ClipPlayer* overlay = hideAnim(world())) overlay->play("hideOpen");
        magicButtonCanvas = spell_button::setShown(world(), false);
        magicPanelCanvas = spell_button::closePanel(world());
    }
    crouchToggle(other);
}

void TriggerCrouch::onTriggerLeave(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (!friendSeesPlayer()) {
        if (hidingCounts()) EnemyAIController::isPlayerHide = false;
        if (ClipPlayer* overlay = hideAnim(world())) overlay->play("hideClose");
        // Only the button comes back; the panel closed on entry stays closed.
        magicButtonCanvas = spell_button::setShown(world(), true);
    }
    crouchToggle(other);
}

void TriggerCrouch::reflect(TypeBuilder<TriggerCrouch>& t) {
    t.field("enemyAI", &TriggerCrouch::enemyAI);
    t.field("magicButtonCanvas", &TriggerCrouch::magicButtonCanvas);
    t.field("magicPanelCanvas", &TriggerCrouch::magicPanelCanvas);
}

REGISTER_COMPONENT(TriggerCrouch)
