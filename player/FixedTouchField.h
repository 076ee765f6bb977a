#pragma once
// The look area: an element over the part of the screen that turns the view. While a pointer
// holds it, TouchDist is the pointer's movement since the previous frame (pixels); otherwise zero.
// The position is read from the current touches by the press's pointer id used as an index into
// the list (the mouse when there is no touch at that index).
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/PointerHandler.h"

class FixedTouchField : public engine::Component, public engine::PointerHandler {
public:
    engine::Vec2 TouchDist{0};
    engine::Vec2 PointerOld{0};
    int32_t PointerId = 0;
    bool Pressed = false;

    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;
    void onFrame() override;

    static void reflect(engine::TypeBuilder<FixedTouchField>& t);
};
