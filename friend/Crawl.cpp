/*
 * Reacts to the player's collider entering the trigger by crouching them, then hiding the spell
 * button and closing the panel.
 */
#include "friend/Crawl.h"

#include "friend/SpellButton.h"
#include "platform/physics/Collider.h"

using namespace engine;

void Crawl::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    PlayerController* p = player.get();
    // Returning here leaves the button and panel untouched as well.
    if (!p || p->isCrouch) return;
    p->Crouch();
    magicButtonCanvas = spell_button::setShown(world(), false);
    magicPanelCanvas = spell_button::closePanel(world());
}

void Crawl::reflect(TypeBuilder<Crawl>& t) {
    t.field("player", &Crawl::player);
    t.field("magicButtonCanvas", &Crawl::magicButtonCanvas);
    t.field("magicPanelCanvas", &Crawl::magicPanelCanvas);
}

REGISTER_COMPONENT(Crawl)
