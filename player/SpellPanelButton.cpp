/*
 * Flips the panel's own active flag on each call and does nothing without a panel.
 */
#include "player/SpellPanelButton.h"

using namespace engine;

void SpellPanelButton::Toggle() {
    if (panel) panel->setActive(!panel->activeSelf());
}

void SpellPanelButton::reflect(TypeBuilder<SpellPanelButton>& t) {
    t.field("panel", &SpellPanelButton::panel);
    t.op("Toggle", &SpellPanelButton::Toggle);
}

REGISTER_COMPONENT(SpellPanelButton)
