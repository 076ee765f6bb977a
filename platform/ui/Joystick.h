#pragma once
// The on-screen movement stick, as data: a horizontal and a vertical value in [-1, 1]. The touch
// code sets the value while a finger holds the stick and releases it when the finger lifts. While
// nobody touches it, it reports the keyboard's raw axes, so a desktop player walks with WASD or
// the arrow keys.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

namespace engine {

class Joystick : public Component {
public:
    // Off: an untouched stick reads zero whatever the keyboard does.
    bool keyboardFallback = true;

    float horizontal() const;
    float vertical() const;
    Vec2 value() const { return {horizontal(), vertical()}; }
    // Centres the stick and lets go of any touch.
    void reset();
    // For the touch code: each component is clamped to [-1, 1].
    void setTouchValue(Vec2 v);
    void releaseTouch() { reset(); }
    bool isTouched() const { return touched_; }

    static void reflect(TypeBuilder<Joystick>& t);

private:
    Vec2 touch_{0};
    bool touched_ = false;
};

}  // namespace engine
