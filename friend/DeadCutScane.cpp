/*
 * Shows the panel before starting its clip player, does nothing without a panel, and still shows
 * one that has no player.
 */
#include "friend/DeadCutScane.h"

#include "platform/anim/ClipPlayer.h"

using namespace engine;

void DeadCutScane::On() {
    if (!deadpanel) return;
    deadpanel->setActive(true);
    if (auto* clips = deadpanel->get<ClipPlayer>()) clips->play();
}

void DeadCutScane::reflect(TypeBuilder<DeadCutScane>& t) {
    t.field("deadpanel", &DeadCutScane::deadpanel);
    t.op("On", &DeadCutScane::On);
}

REGISTER_COMPONENT(DeadCutScane)
