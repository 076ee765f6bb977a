#pragma once
// Fades the on-screen controls (the pictures and labels listed by the pause panel) out and back
// in. On the object "Canvas_[dont_rename]"; callers that hide the controls show them again when
// they give control back. While it fades, the pause panel's per-frame work is off and the
// controls receive no touches.
//
// A hide ends only when the opacity is exactly 0: the falling steps normally pass below 0 without
// meeting it, so hidden controls stay hidden and untouchable until the next FadeOn.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Joystick.h"

class PauseSettings;

class UIElementsFade : public engine::Component {
public:
    enum class State { Idle, Hiding, Showing };

    engine::Ref<PauseSettings> pauseSettings;
    bool isHide = false;
    bool isOn = false;
    float transparent = 0;
    float transparentOn = 0;
    engine::Ref<engine::Joystick> joystick2;
    engine::Ref<engine::SceneObject> joystick;

    void FadeHide();
    void FadeOn();
    State state() const { return isOn ? State::Showing : isHide ? State::Hiding : State::Idle; }

    // Opacity gained or lost per second at a slider value: 5 from the middle up, else 1.
    static float rate(float slider) { return slider >= 0.5f ? 5.0f : 1.0f; }

    void onFrame() override;

    static void reflect(engine::TypeBuilder<UIElementsFade>& t);

private:
    float slider() const;
    void apply();
    void finish();
    void setFloatingStick(bool enabled);
};

template <>
struct engine::EnumNames<UIElementsFade::State> {
    static constexpr std::pair<UIElementsFade::State, const char*> names[] = {
        {UIElementsFade::State::Idle, "idle"},
        {UIElementsFade::State::Hiding, "hiding"},
        {UIElementsFade::State::Showing, "showing"}};
};
