/*
 * Ends the timed drink by emptying the fill, letting the friend and the controls go again, showing
 * the strength icon and removing the potion.
 */
#include "inventory/MagicPotionScript.h"

using namespace engine;

void MagicPotionScript::complete() {
    setFill(0);
    setFriendStopped(false);
    setControlsShown(true);
    isEnteract = false;
    if (strenicon) strenicon->setActive(true);
    world().remove(&object());
    if (imageWait) imageWait->object().setActive(false);
    setFill(0);
}

void MagicPotionScript::reflect(TypeBuilder<MagicPotionScript>& t) {
    t.field("strenicon", &MagicPotionScript::strenicon);
    reflectFields(t);
}

REGISTER_COMPONENT(MagicPotionScript)
