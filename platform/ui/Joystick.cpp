/*
 * Answers each axis from the touch value while the stick is held, otherwise from the keyboard or
 * zero. The touched flag, not the value, decides which source counts.
 */
#include "platform/ui/Joystick.h"

#include "platform/input/Input.h"

#include <algorithm>

namespace engine {

float Joystick::horizontal() const {
    if (touched_) return touch_.x;
    return keyboardFallback ? input(world()).axisRaw("Horizontal") : 0.0f;
}

float Joystick::vertical() const {
    if (touched_) return touch_.y;
    return keyboardFallback ? input(world()).axisRaw("Vertical") : 0.0f;
}

void Joystick::reset() {
    touch_ = Vec2(0);
    touched_ = false;
}

void Joystick::setTouchValue(Vec2 v) {
    // Each axis is clamped alone, so (1, 1) stays possible here; JoystickTouch is what limits the
    // length.
    touch_ = Vec2(std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, -1.0f, 1.0f));
    // Set even for a zero value: a finger resting at the centre still overrides the keyboard.
    touched_ = true;
}

void Joystick::reflect(TypeBuilder<Joystick>& t) {
    t.field("keyboardFallback", &Joystick::keyboardFallback);
    t.property<float>("horizontal", [](const Joystick& j) { return j.horizontal(); },
                      [](Joystick&, float) { throw DataError("horizontal is read-only: touch the stick instead"); });
    t.property<float>("vertical", [](const Joystick& j) { return j.vertical(); },
                      [](Joystick&, float) { throw DataError("vertical is read-only: touch the stick instead"); });
    t.op("Reset", &Joystick::reset);
}

REGISTER_COMPONENT(Joystick)

}  // namespace engine
