/*
 * Finds the spell button and the spell panel by name, switches them, and returns what it found so
 * that callers can keep it.
 */
#include "friend/SpellButton.h"

#include "platform/ui/Image.h"

using namespace engine;

namespace spell_button {

SceneObject* setShown(World& world, bool shown) {
    SceneObject* button = world.findByName(kButtonName);
    if (button)
        if (Image* image = button->get<Image>()) image->setEnabled(shown);
    return button;
}

SceneObject* closePanel(World& world) {
    SceneObject* panel = world.findByName(kPanelName);
    if (panel) panel->setActive(false);
    return panel;
}

}  // namespace spell_button
