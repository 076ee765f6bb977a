/*
 * Stands a crouched player up when they leave the volume and shows the spell button again.
 */
#include "friend/StandUp.h"

#include "friend/SpellButton.h"
#include "platform/physics/Collider.h"

using namespace engine;

void StandUp::onTriggerLeave(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    PlayerController* p = player.get();
    // Crouch() flips the pose, so a standing player must not get past this test.
    if (!p || !p->isCrouch) return;
    p->Crouch();
    magicButtonCanvas = spell_button::setShown(world(), true);
}

void StandUp::reflect(TypeBuilder<StandUp>& t) {
    t.field("player", &StandUp::player);
    t.field("magicButtonCanvas", &StandUp::magicButtonCanvas);
}

REGISTER_COMPONENT(StandUp)
