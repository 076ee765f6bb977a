/*
 * Converts a finger's screen position into a stick value and places the knob to match. Presses and
 * drags take the same path, and the release resets both stick and knob.
 */
#include "platform/ui/JoystickTouch.h"

namespace engine {

void JoystickTouch::onDrag(const PointerEvent& e) {
    Joystick* stick = get<Joystick>();
    auto* rim = get<RectTransform>();
    if (!stick || !stick->isActiveAndEnabled() || !rim) return;
    Vec2 local;
    if (!rim->screenPointToLocalPoint(e.position, e.pressCamera, local)) return;
    UiRect r = rim->rect();
    Vec2 half = r.size * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    // Measured from the rectangle's centre, so the pivot does not matter. With a 200-unit rim, a
    // finger 150 units to the right gives 1.5, which is shortened to 1 and puts the knob 100 units
    // out.
    Vec2 v = (local - r.center()) / half;
    if (glm::length(v) > 1.0f) v = normalized(v);
    stick->setTouchValue(v);
    if (RectTransform* h = handle.get()) h->anchoredPosition = v * half;
}

void JoystickTouch::onPointerUp(const PointerEvent&) {
    if (Joystick* stick = get<Joystick>()) stick->releaseTouch();
    if (RectTransform* h = handle.get()) h->anchoredPosition = Vec2(0);
}

void JoystickTouch::onLateFrame() {
    // A reset from game code (the controls fading out) centres the knob too.
    Joystick* stick = get<Joystick>();
    if (RectTransform* h = handle.get(); h && stick && !stick->isTouched()) h->anchoredPosition = Vec2(0);
}

void JoystickTouch::reflect(TypeBuilder<JoystickTouch>& t) { t.field("handle", &JoystickTouch::handle); }

REGISTER_COMPONENT(JoystickTouch)

}  // namespace engine
