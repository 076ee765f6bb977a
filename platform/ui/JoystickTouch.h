#pragma once
// The touch side of the on-screen stick: on the object of a Joystick with a layout rectangle (the
// rim). A finger pressed on it drives the stick: the value is the finger's offset from the
// rectangle's centre over half its size, held inside the rim (length at most 1), and the handle
// follows it. Lifting the finger centres the stick and the handle; so does resetting the stick.
// A disabled Joystick ignores fingers.
#include "platform/reflect/Registry.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class JoystickTouch : public Component, public PointerHandler {
public:
    Ref<RectTransform> handle;  // optional: the knob, moved within the rim

    void onPointerDown(const PointerEvent& e) override { onDrag(e); }
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onLateFrame() override;

    static void reflect(TypeBuilder<JoystickTouch>& t);
};

}  // namespace engine
