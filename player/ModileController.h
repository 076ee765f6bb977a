#pragma once
// The game's own movement stick: on the stick's background image, whose first child is the
// handle. A finger on it sets inputVector from where it is over the background (each component
// in [-1, 1], length at most 1) and moves the handle there; lifting it centres both.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"

class ModileController : public engine::Component, public engine::PointerHandler {
public:
    engine::Ref<engine::Image> joystickBG;
    engine::Ref<engine::Image> joystick;
    engine::Vec2 inputVector{0};

    float Horizontal();
    float Vertical();

    void onStart() override;
    void onPointerDown(const engine::PointerEvent& e) override { onDrag(e); }
    void onDrag(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

    static void reflect(engine::TypeBuilder<ModileController>& t);
};
