/*
 * Runs a fade as a small state machine: FadeHide or FadeOn sets the flags and the starting
 * opacity, and onFrame then writes the opacity, tests for the end and steps it. The slider value
 * and the lists of controls come from the pause panel, which is disabled meanwhile because its own
 * per-frame opacity would overwrite the fade.
 */
#include "menus/UIElementsFade.h"

#include "menus/PauseSettings.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using namespace engine;

float UIElementsFade::slider() const {
    PauseSettings* p = pauseSettings.get();
    Slider* s = p ? p->sliderTransparent.get() : nullptr;
    return s ? s->value() : 0.0f;
}

void UIElementsFade::setFloatingStick(bool enabled) {
    if (SceneObject* o = joystick.get())
        for (Joystick* j : o->getAll<Joystick>()) j->setEnabled(enabled);
}

// Starts from the slider's value, not from the opacity now shown, so a hide called during a
// fade-in jumps to that value first. With the slider at 0 the first frame already finishes it.
void UIElementsFade::FadeHide() {
    if (Joystick* j = joystick2.get()) j->reset();
    setFloatingStick(false);
    if (PauseSettings* p = pauseSettings.get()) p->setEnabled(false);
    isHide = true;
    isOn = false;
    transparent = slider();
}

void UIElementsFade::FadeOn() {
    setFloatingStick(true);
    if (PauseSettings* p = pauseSettings.get()) p->setEnabled(false);
    isHide = false;
    isOn = true;
    transparent = 0;
    transparentOn = slider();
}

void UIElementsFade::apply() {
    PauseSettings* p = pauseSettings.get();
    if (!p) return;
    for (auto& o : p->Uielemects)
        if (o)
            if (Image* i = o->get<Image>()) {
                i->raycastTarget = false;
                i->color.a = transparent;
            }
    for (auto& o : p->UielemectsTexts)
        if (o)
            if (Label* l = o->get<Label>()) {
                l->raycastTarget = false;
                l->color.a = transparent;
            }
}

// Without a panel only the flags are cleared.
void UIElementsFade::finish() {
    PauseSettings* p = pauseSettings.get();
    if (p) {
        for (auto* list : {&p->Uielemects, &p->UielemectsTexts})
            for (auto& o : *list)
                if (o) {
                    if (Image* i = o->get<Image>()) i->raycastTarget = true;
                    if (Label* l = o->get<Label>()) l->raycastTarget = true;
                }
        p->setEnabled(true);
    }
    isHide = isOn = false;
}

void UIElementsFade::onFrame() {
    float dt = world().deltaTime();
    if (isOn) {
        apply();
        // Tested after the opacity is written and before the step, so the last value written may
        // exceed the target: at 0.8 with 0.1-second frames it writes 0, 0.5 and 1, and the panel's
        // own opacity then takes over.
        if (transparent >= transparentOn) finish();
        transparent += rate(slider()) * dt;
    }
    if (isHide) {
        apply();
        if (transparent == 0.0f) finish();  // exact on purpose: see the note at the top
        transparent -= rate(slider()) * dt;
    }
}

void UIElementsFade::reflect(TypeBuilder<UIElementsFade>& t) {
    t.field("pauseSettings", &UIElementsFade::pauseSettings);
    t.field("isHide", &UIElementsFade::isHide);
    t.field("isOn", &UIElementsFade::isOn);
    t.field("transparent", &UIElementsFade::transparent);
    t.field("transparentOn", &UIElementsFade::transparentOn);
    t.field("joystick2", &UIElementsFade::joystick2);
    t.field("joystick", &UIElementsFade::joystick);
    // Derived from the two flags, so a write is refused with an error.
    t.property<State>(
        "state", [](const UIElementsFade& f) { return f.state(); },
        [](UIElementsFade&, State) { throw DataError("state is read only: call FadeHide or FadeOn"); });
    t.op("FadeHide", &UIElementsFade::FadeHide);
    t.op("FadeOn", &UIElementsFade::FadeOn);
}

REGISTER_COMPONENT(UIElementsFade)
