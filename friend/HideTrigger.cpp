/*
 * Turns the player's stay in a volume into the static flag EnemyAIController::isPlayerHide. Hide()
 * is repeated for as long as they stay, so its steps must bear repetition; UnHide() runs once on
 * leaving.
 */
#include "friend/HideTrigger.h"

#include "friend/EnemyAIController.h"
#include "platform/physics/Collider.h"

using namespace engine;

void playHeld(ClipPlayer* player, const std::string& clip) {
    if (player && player->lastPlayed() != clip) player->play(clip);
}

// A missing door counts as not shut. The match is exact: with 90 authored, 90.01 is open.
bool HideTrigger::doorShut() const {
    const SceneObject* d = door.get();
    return d && d->transform().eulerAngles().y == rotationEulerAngles;
}

void HideTrigger::Hide() {
    // Crouch() serves both for going down and for standing up, so without the isCrouch test the
    // repeated calls would keep flipping the pose.
    if (PlayerController* p = playerController.get())
        if (!p->isCrouch) p->Crouch();
    playHeld(animation.get(), "hideOpen");
    EnemyAIController::isPlayerHide = true;
}

void HideTrigger::UnHide() {
    if (PlayerController* p = playerController.get())
        if (p->isCrouch) p->Crouch();
    if (ClipPlayer* a = animation.get()) a->play("hideClose");
    EnemyAIController::isPlayerHide = false;
}

void HideTrigger::onTriggerStay(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    // Tested on every stay, so a player who walks in first and shuts the door afterwards is hidden
    // too.
    if (isDoorTrigger && !doorShut()) return;
    Hide();
}

void HideTrigger::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("Player")) UnHide();
}

void HideTrigger::reflect(TypeBuilder<HideTrigger>& t) {
    t.field("animation", &HideTrigger::animation);
    t.field("playerController", &HideTrigger::playerController);
    t.field("isDoorTrigger", &HideTrigger::isDoorTrigger);
    t.field("door", &HideTrigger::door);
    t.field("rotationEulerAngles", &HideTrigger::rotationEulerAngles);
    t.op("Hide", &HideTrigger::Hide);
    t.op("UnHide", &HideTrigger::UnHide);
}

REGISTER_COMPONENT(HideTrigger)
