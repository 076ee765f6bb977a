/*
 * Exercises the fading of the on-screen controls together with the pause panel's settings. The
 * fixture links PauseSettings and UIElementsFade to each other, and the transparency slider gives
 * the opacity that a fade works towards. Tests set a slider or call a method, advance the world by
 * frames or game seconds, and then read colours, the fade state, stored preferences or the scene
 * requested. Touch is tested with real pointer events, because a control's opacity and its
 * response to taps are separate matters here.
 */
#include "menus/PauseSettings.h"
#include "game/PrefsKeys.h"
#include "menus/UIElementsFade.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "tests/kit/TestKit.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Counts the clicks that reach the button, which is how touchable() tells whether it responds.
struct Tap : Component, PointerHandler {
    int taps = 0;
    void onPointerClick(const PointerEvent&) override { ++taps; }
};

// The game scene's controls: a button picture and a text label on "Canvas_[dont_rename]", the
// pause panel with its controls, the fader, the stick and the player's camera.
struct Controls : ::testing::Test {
    World world;
    SceneObject* canvas = testkit::canvas(world, "Canvas_[dont_rename]");
    SceneObject* button = nullptr;
    SceneObject* text = nullptr;
    Image* picture = nullptr;
    Label* label = nullptr;
    Tap* tap = nullptr;
    SceneObject* panel = nullptr;
    Slider* transparency = nullptr;
    Slider* distance = nullptr;
    Slider* sensitivity = nullptr;
    Toggle* sound = nullptr;
    Dropdown* quality = nullptr;
    SceneObject* bestP = nullptr;
    Camera* camera = nullptr;
    Joystick* stick = nullptr;
    Joystick* floating = nullptr;
    PauseSettings* pause = nullptr;
    UIElementsFade* fade = nullptr;

    // Both anchors sit at the same point, so the position is a plain offset from the parent's zero
    // corner.
    SceneObject* element(const char* name, SceneObject* parent, Vec2 at) {
        auto* o = world.createObject(name, parent);
        auto* rt = o->add<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2(0);
        rt->anchoredPosition = at;
        return o;
    }

    void SetUp() override {
        button = element("Use", canvas, {100, 100});
        picture = button->add<Image>();
        picture->color = {0.2f, 0.4f, 0.6f, 1};
        tap = button->add<Tap>();
        text = element("Prompt", canvas, {400, 100});
        label = text->add<Label>();
        panel = element("Pause", canvas, {900, 500});
        transparency = element("Transparent", panel, {0, 0})->add<Slider>();
        distance = element("Distance", panel, {0, 100})->add<Slider>();
        // The range is set before the value, so that 50 lies within it when it is assigned.
        distance->minValue = 10;
        distance->maxValue = 80;
        distance->setValue(50);
        sensitivity = element("Sensitivity", panel, {0, 200})->add<Slider>();
        sound = element("Sound", panel, {0, 300})->add<Toggle>();
        quality = element("Quality", panel, {0, 400})->add<Dropdown>();
        // Six options, so the tests can select indices up to 5.
        quality->options = {"0", "1", "2", "3", "4", "5"};
        bestP = world.createObject("BestP", panel);
        camera = world.createObject("Camera")->add<Camera>();
        stick = world.createObject("Stick")->add<Joystick>();
        auto* floatingObj = world.createObject("Floating");
        floating = floatingObj->add<Joystick>();

        pause = canvas->add<PauseSettings>();
        pause->sliderTransparent = transparency;
        pause->sliderDistance = distance;
        pause->sliderSensevity = sensitivity;
        pause->sound = sound;
        pause->pauseMenu = panel;
        pause->dropdown = quality;
        pause->BestP = bestP;
        pause->cameraPlayer = camera;
        // Pictures and texts go into separate lists, as they are coloured differently: a picture
        // keeps its own colour and a label turns white.
        pause->Uielemects = {button};
        pause->UielemectsTexts = {text};
        pause->thisLevel = 1;
        fade = canvas->add<UIElementsFade>();
        // The two components refer to each other: the fade switches pause on and off, and pause
        // starts the fade on a restart. One joystick is given as a component and the other as its
        // object.
        fade->pauseSettings = pause;
        fade->joystick2 = stick;
        fade->joystick = floatingObj;
        pause->uIElementsFade = fade;
        // Tests begin with the panel closed and the slider at full opacity, and those that need
        // the panel open it themselves.
        panel->setActive(false);
        transparency->setValue(1);
    }

    // Presses and releases at the button's position and compares with the count from before, so it
    // can be called repeatedly in one test.
    bool touchable() {
        int before = tap->taps;
        ui(world).pointerDown(0, {100, 100});
        ui(world).pointerUp(0, {100, 100});
        return tap->taps > before;
    }
};

}  // namespace

TEST_F(Controls, IdleControlsShowAtTheSlidersOpacityAndStayTouchable) {
    transparency->setValue(0.4f);
    world.runFrames(1);
    EXPECT_FLOAT_EQ(picture->color.a, 0.4f);
    EXPECT_FLOAT_EQ(picture->color.r, 0.2f);  // pictures keep their colour
    EXPECT_EQ(label->color, (Color{1, 1, 1, 0.4f}));  // labels turn white
    EXPECT_TRUE(touchable());
    EXPECT_EQ(fade->state(), UIElementsFade::State::Idle);
}

TEST_F(Controls, HideAtFullOpacityStaysInvisibleAndUntouchableUntilFadeOn) {
    // Held off centre first, so that the reset by FadeHide can be seen.
    stick->setTouchValue({0.5f, 0.5f});
    fade->FadeHide();
    EXPECT_EQ(stick->value(), Vec2(0));
    EXPECT_FALSE(floating->enabled());
    EXPECT_FALSE(pause->enabled());
    // Far longer than the fade needs, to show that the hide does not end by itself: the state
    // stays Hiding and pause stays off. The opacity may have gone below zero, hence the comparison
    // with at most 0.
    world.runFrames(600);  // ten seconds
    EXPECT_LE(picture->color.a, 0.0f);
    EXPECT_LE(label->color.a, 0.0f);
    EXPECT_FALSE(touchable());
    EXPECT_FALSE(pause->enabled());
    EXPECT_EQ(fade->state(), UIElementsFade::State::Hiding);

    fade->FadeOn();
    EXPECT_TRUE(floating->enabled());
    // At 5 per second, 0.15 s brings the opacity to about 0.75, still short of 1, and the controls
    // must not respond yet.
    world.runGameSeconds(0.15);
    EXPECT_LT(picture->color.a, 1.0f);
    EXPECT_FALSE(touchable());
    world.runGameSeconds(0.1);  // about 0.2 s at a rate of 5 per second
    EXPECT_TRUE(pause->enabled());
    EXPECT_EQ(fade->state(), UIElementsFade::State::Idle);
    EXPECT_TRUE(touchable());
    // One more frame after the fade has ended, so that the picture is drawn at the slider's
    // opacity again.
    world.runFrames(1);
    EXPECT_FLOAT_EQ(picture->color.a, 1.0f);
}

TEST_F(Controls, FadingInTakesAboutTheSlidersValueInSecondsBelowTheMiddle) {
    struct Case {
        float slider;
        double seconds;  // to reach the slider's opacity
    };
    // At exactly 0.5 the fast rate applies.
    const Case cases[] = {{1.0f, 0.2}, {0.8f, 0.16}, {0.5f, 0.1}, {0.4f, 0.4}, {0.25f, 0.25}};
    for (const Case& c : cases) {
        transparency->setValue(c.slider);
        fade->FadeOn();
        // Looks 0.05 s before and 0.05 s after the expected end; for 0.1 s that means at 0.05 and
        // 0.15. The times count from zero opacity, so each FadeOn has to start there.
        world.runGameSeconds(c.seconds - 0.05);
        EXPECT_EQ(fade->state(), UIElementsFade::State::Showing) << c.slider;
        world.runGameSeconds(0.1);
        EXPECT_EQ(fade->state(), UIElementsFade::State::Idle) << c.slider;
    }
}

TEST_F(Controls, HideWithTheSliderAtZeroFinishesAtOnceLeavingInvisibleControlsTouchable) {
    // There is nothing left to fade, so a single frame ends the hide. Unlike a hide from full
    // opacity, it returns to Idle, and the button takes taps although its alpha is 0.
    transparency->setValue(0);
    fade->FadeHide();
    world.runFrames(1);
    EXPECT_EQ(fade->state(), UIElementsFade::State::Idle);
    EXPECT_TRUE(pause->enabled());
    EXPECT_TRUE(touchable());
    EXPECT_FLOAT_EQ(picture->color.a, 0.0f);
}

TEST_F(Controls, HideWhoseStepLandsExactlyOnZeroFinishesAndThePanelShowsTheControlsAgain) {
    transparency->setValue(0.625f);  // one frame of 1/8 s at 5 per second is exactly 0.625
    fade->FadeHide();
    // 0.625 and 0.125 are exact in binary, so 0.625 - 5 * 0.125 is 0 without rounding. The first
    // step reaches zero, the second ends the hide and the third shows the slider's opacity again.
    world.step(0.125f);
    EXPECT_EQ(fade->transparent, 0.0f);
    world.step(0.125f);
    EXPECT_EQ(fade->state(), UIElementsFade::State::Idle);
    world.step(0.125f);
    EXPECT_FLOAT_EQ(picture->color.a, 0.625f);
    EXPECT_TRUE(touchable());
}

TEST_F(Controls, OpenPanelAppliesQualityAndDrawDistance) {
    struct Case {
        float distance;
        bool bestShown;
    };
    panel->setActive(true);
    // 20 and 21 pin the limit for showing BestP: 20 still shows it, 21 does not.
    for (const Case& c : {Case{20, true}, Case{21, false}, Case{10, true}}) {
        distance->setValue(c.distance);
        world.runFrames(1);
        EXPECT_EQ(bestP->activeSelf(), c.bestShown) << c.distance;
        EXPECT_FLOAT_EQ(camera->farClip, c.distance);
    }
    quality->setValue(5);
    world.runFrames(1);
    EXPECT_EQ(app(world).qualityLevel(), 5);
    EXPECT_TRUE(app(world).expensiveChangesApplied());
    distance->object().setActive(false);  // a hidden slider leaves the camera alone
    distance->setValue(60);
    world.runFrames(1);
    // Still 10 from the last case above, not the 60 just set.
    EXPECT_FLOAT_EQ(camera->farClip, 10);
    panel->setActive(false);  // a closed panel applies neither
    // With the panel closed, the level stays at the 5 applied earlier.
    quality->setValue(1);
    world.runFrames(1);
    EXPECT_EQ(app(world).qualityLevel(), 5);
}

TEST_F(Controls, SoundToggleSetsTheListenerVolumeEveryFrame) {
    // Off and then on again, so the volume has to follow the toggle on later frames and not just
    // the first.
    sound->setIsOn(false);
    world.runFrames(1);
    EXPECT_EQ(world.system<AudioSystem>().listenerVolume(), 0.0f);
    sound->setIsOn(true);
    world.runFrames(1);
    EXPECT_EQ(world.system<AudioSystem>().listenerVolume(), 1.0f);
}

TEST_F(Controls, SaveStoresThePanelAndOnlyTheLowQualityIndices) {
    Prefs& store = prefs(world);
    struct Case {
        int quality;
        int stored;
    };
    // The cases share one store, so their order matters: the 2 saved first is still what is read
    // after 4 and 5, and the last case shows that 0 does replace it.
    for (const Case& c : {Case{2, 2}, Case{4, 2}, Case{5, 2}, Case{0, 0}}) {
        quality->setValue(c.quality);
        pause->SAFEALL();
        EXPECT_EQ(store.getInt(prefs_keys::texq), c.stored) << c.quality;
    }
    transparency->setValue(0.7f);
    sensitivity->setValue(0.3f);
    sound->setIsOn(false);
    pause->SAFEALL();
    EXPECT_FLOAT_EQ(store.getFloat(prefs_keys::transparetSlider), 0.7f);
    // 50 is the value given to the distance slider in SetUp.
    EXPECT_FLOAT_EQ(store.getFloat(prefs_keys::distanceSlider), 50.0f);
    EXPECT_FLOAT_EQ(store.getFloat(prefs_keys::sliderSensevity), 0.3f);
    // The toggle is stored as text, with a capital letter.
    EXPECT_EQ(store.getString(prefs_keys::Sound), "False");
}

TEST_F(Controls, RestartFadesAndLoadsThisLevelAfterOnePointSixSeconds) {
    auto* fader = world.createObject("Fader")->add<ClipPlayer>();
    fader->clips = {"fadeCutscane"};
    pause->animationFade = fader;
    pause->thisLevel = 1;
    panel->setActive(true);
    world.setTimeScale(0);  // restarting from a paused game
    pause->Restart();
    // The delay is counted in game time, which stands still at a scale of 0, so Restart must set
    // the scale back for the scene to be requested at all.
    EXPECT_EQ(world.timeScale(), 1.0f);
    EXPECT_EQ(fader->lastPlayed(), "fadeCutscane");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(fade->state(), UIElementsFade::State::Hiding);
    world.runGameSeconds(1.5);
    // -1 is the value before any scene has been requested. The checks at 1.5 s and 1.7 s enclose
    // the 1.6 s delay.
    EXPECT_EQ(app(world).lastSceneRequest(), -1);
    world.runGameSeconds(0.2);
    EXPECT_EQ(app(world).lastSceneRequest(), 1);
}

TEST_F(Controls, MainMenuLoadsSceneZeroAfterTheFade) {
    // No fader is assigned and the panel is closed here, so this also shows that the request does
    // not depend on either.
    pause->MainMenu();
    world.runGameSeconds(1.7);
    EXPECT_EQ(app(world).lastSceneRequest(), 0);
}
