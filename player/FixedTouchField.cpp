/*
 * Turns a held pointer's positions into a movement per frame: the press stores a starting point,
 * and each frame measures from the stored point and then moves it on.
 */
#include "player/FixedTouchField.h"

#include "platform/input/Input.h"

using namespace engine;

void FixedTouchField::onPointerDown(const PointerEvent& e) {
    Pressed = true;
    PointerId = e.pointerId;
    // Starting from the press position keeps the first difference small, instead of a jump from
    // where the last drag ended.
    PointerOld = e.position;
}

void FixedTouchField::onPointerUp(const PointerEvent&) { Pressed = false; }

void FixedTouchField::onFrame() {
    if (!Pressed) {
        // The release only clears the flag, so the last movement is wiped here; left in place, it
        // would keep turning the view.
        TouchDist = Vec2(0);
        return;
    }
    Input& in = input(world());
    const auto& touches = in.touches();
    // By index, not by finger id: with one finger down its id and its index agree.
    Vec2 p = PointerId >= 0 && PointerId < int32_t(touches.size()) ? touches[size_t(PointerId)].position
                                                                    : in.mousePosition();
    // From (100, 50) to (112, 47) this gives (12, -3).
    TouchDist = p - PointerOld;
    PointerOld = p;
}

void FixedTouchField::reflect(TypeBuilder<FixedTouchField>& t) {
    t.field("TouchDist", &FixedTouchField::TouchDist);
    t.field("PointerOld", &FixedTouchField::PointerOld);
    t.field("PointerId", &FixedTouchField::PointerId);
    t.field("Pressed", &FixedTouchField::Pressed);
}

REGISTER_COMPONENT(FixedTouchField)
