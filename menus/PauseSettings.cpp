/*
 * Applies the pause panel's controls to the running game, saves them, and leaves the level. Each
 * frame the control values go straight to the application, the camera and the on-screen elements;
 * they reach the preferences store only through SAFEALL. Restart and MainMenu share one fade and
 * then load their scene after the same delay.
 */
#include "menus/PauseSettings.h"

#include "game/PrefsKeys.h"
#include "menus/UIElementsFade.h"
#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using namespace engine;

void PauseSettings::onFrame() {
    Application& application = app(world());
    SceneObject* panel = pauseMenu.get();
    // Quality and view distance change only while the panel is visible; the sound and transparency
    // below are applied every frame, open or not.
    if (panel && panel->activeInScene()) {
        if (Dropdown* d = dropdown.get(); d && d->object().activeInScene()) {
            int index = d->value();
            if (index >= 0 && index <= 5) application.setQualityLevel(index, true);
        }
        if (Slider* dist = sliderDistance.get()) {
            // The limit is inclusive: a distance of 20 shows BestP, 21 hides it.
            if (SceneObject* best = BestP.get()) best->setActive(dist->value() <= 20);
            if (Camera* cam = cameraPlayer.get(); cam && dist->object().activeInScene()) cam->farClip = dist->value();
        }
    }
    Toggle* t = sound.get();
    // Volume is all or nothing, and a missing toggle counts as off.
    application.setListenerVolume(t && t->isOn() ? 1.0f : 0.0f);
    // Without the slider alpha is 0, which makes every listed element fully transparent.
    float alpha = sliderTransparent ? sliderTransparent->value() : 0.0f;
    for (auto& o : Uielemects)
        if (o)
            if (Image* i = o->get<Image>()) i->color.a = alpha;
    // Labels are set to white along with the alpha, whereas the images above keep their own
    // colour.
    for (auto& o : UielemectsTexts)
        if (o)
            if (Label* l = o->get<Label>()) l->color = Color{1, 1, 1, alpha};
}

// The common first half of leaving the level. Time is set back to 1 because the panel is normally
// open with time stopped.
void PauseSettings::fadeOut() {
    if (UIElementsFade* f = uIElementsFade.get()) f->FadeHide();
    world().setTimeScale(1);
    if (ClipPlayer* a = animationFade.get()) a->play("fadeCutscane");
    if (SceneObject* p = pauseMenu.get()) p->setActive(false);
}

void PauseSettings::Restart() {
    fadeOut();
    // The load waits kFadeSeconds so that the fade just started can be seen.
    invoke(&PauseSettings::restartReal, kFadeSeconds);
}

void PauseSettings::restartReal() {
    // Set again here because restartReal is also an operation of its own and can run without
    // fadeOut before it.
    world().setTimeScale(1);
    app(world()).loadScene(thisLevel);
}

void PauseSettings::MainMenu() {
    fadeOut();
    invoke(&PauseSettings::reallyMenu, kFadeSeconds);
}

void PauseSettings::reallyMenu() { app(world()).loadScene(0); }

// A missing slider or dropdown leaves its stored value untouched; a missing sound toggle is stored
// as soundFalse.
void PauseSettings::SAFEALL() {
    Prefs& store = prefs(world());
    if (sliderTransparent) store.setFloat(prefs_keys::transparetSlider, sliderTransparent->value());
    if (sliderDistance) store.setFloat(prefs_keys::distanceSlider, sliderDistance->value());
    store.setString(prefs_keys::Sound,
                    sound && sound->isOn() ? prefs_values::soundTrue : prefs_values::soundFalse);
    if (sliderSensevity) store.setFloat(prefs_keys::sliderSensevity, sliderSensevity->value());
    if (Dropdown* d = dropdown.get()) {
        int index = d->value();
        if (index >= 0 && index <= 3) store.setInt(prefs_keys::texq, index);
    }
}

void PauseSettings::reflect(TypeBuilder<PauseSettings>& t) {
    t.field("thisLevel", &PauseSettings::thisLevel);
    t.field("sliderTransparent", &PauseSettings::sliderTransparent);
    t.field("sliderSensevity", &PauseSettings::sliderSensevity);
    t.field("sliderDistance", &PauseSettings::sliderDistance);
    t.field("sound", &PauseSettings::sound);
    t.field("pauseMenu", &PauseSettings::pauseMenu);
    t.field("dropdown", &PauseSettings::dropdown);
    t.field("BestP", &PauseSettings::BestP);
    t.field("cameraPlayer", &PauseSettings::cameraPlayer);
    t.field("animationFade", &PauseSettings::animationFade);
    t.field("Uielemects", &PauseSettings::Uielemects);
    t.field("UielemectsTexts", &PauseSettings::UielemectsTexts);
    t.field("uIElementsFade", &PauseSettings::uIElementsFade);
    t.op("Restart", &PauseSettings::Restart);
    t.op("restartReal", &PauseSettings::restartReal);
    t.op("MainMenu", &PauseSettings::MainMenu);
    t.op("reallyMenu", &PauseSettings::reallyMenu);
    t.op("SAFEALL", &PauseSettings::SAFEALL);
}

REGISTER_COMPONENT(PauseSettings)
