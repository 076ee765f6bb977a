/*
 * Counts a tap and runs the button's calls, provided the button is interactable, active and
 * enabled.
 */
#include "platform/ui/Button.h"

namespace engine {

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // Counted first, so a call that reads clicks() already includes this tap.
    ++clicks_;
    invokeAll(onClick, world(), "button " + object().path());
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.op("Click", &Button::click);
}

REGISTER_COMPONENT(Button)

}  // namespace engine
