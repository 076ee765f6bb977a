/*
 * Checks how key, mouse and touch events turn into per-frame state, and how the on-screen stick
 * falls back on the keyboard. Events wait until the next world step, which makes them that frame's
 * down, held, up or touch phase. The tests therefore post events, step the world by a sixtieth of
 * a second and only then read.
 */
#include "platform/input/Input.h"
#include "platform/ui/Joystick.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Input, AKeyGoesDownForOneFrameIsHeldAndGoesUpInTheFrameOfItsRelease) {
    World w;
    Input& in = input(w);
    in.pressKey(Key::E);
    w.step(1 / 60.f);
    EXPECT_TRUE(in.keyDown(Key::E));
    EXPECT_TRUE(in.key(Key::E));
    w.step(1 / 60.f);
    EXPECT_FALSE(in.keyDown(Key::E));
    EXPECT_TRUE(in.key(Key::E));
    in.releaseKey(Key::E);
    EXPECT_TRUE(in.key(Key::E)) << "events wait for the next frame";
    w.step(1 / 60.f);
    EXPECT_TRUE(in.keyUp(Key::E));
    EXPECT_FALSE(in.key(Key::E));
}

TEST(Input, ATapBetweenTwoFramesIsStillSeenGoingDown) {
    World w;
    Input& in = input(w);
    // Press and release both arrive before a step, yet they are reported in two successive frames,
    // so a tap shorter than a frame is not lost.
    in.tapKey(Key::Q);
    w.step(1 / 60.f);
    EXPECT_TRUE(in.keyDown(Key::Q));
    w.step(1 / 60.f);
    EXPECT_TRUE(in.keyUp(Key::Q));
    EXPECT_FALSE(in.keyDown(Key::Q));
}

TEST(Input, AFrameNobodyAskedStillUsesUpItsEvents) {
    World w;
    Input& in = input(w);
    in.pressKey(Key::E);
    w.step(1 / 60.f);
    // The down state belongs to a single frame and does not wait to be read; the held state lasts
    // until the release.
    w.step(1 / 60.f);
    EXPECT_FALSE(in.keyDown(Key::E));
    EXPECT_TRUE(in.key(Key::E));
}

TEST(Input, RawAxesComeFromLettersArrowsOrAScript) {
    World w;
    Input& in = input(w);
    struct Case {
        std::vector<Key> held;
        float h, v;
    };
    const std::vector<Case> cases = {{{}, 0, 0},
                                     {{Key::D}, 1, 0},
                                     {{Key::Left}, -1, 0},
                                     {{Key::A, Key::D}, 0, 0},
                                     {{Key::W}, 0, 1},
                                     {{Key::Down, Key::Right}, 1, -1}};
    for (const Case& c : cases) {
        for (Key k : c.held) in.pressKey(k);
        w.step(1 / 60.f);
        EXPECT_EQ(in.axisRaw("Horizontal"), c.h);
        EXPECT_EQ(in.axisRaw("Vertical"), c.v);
        for (Key k : c.held) in.releaseKey(k);
        // Lets the releases take effect, so the next case starts with no key held.
        w.step(1 / 60.f);
    }
    // Scripted axes replace the keyboard completely: the D held below does not show in the
    // horizontal axis.
    in.setScriptedAxes(0, 0.2f);
    in.pressKey(Key::D);
    w.step(1 / 60.f);
    EXPECT_EQ(in.axisRaw("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(in.axisRaw("Vertical"), 0.2f);
    in.clearScriptedAxes();
    // Needs no further step: D is still held and counts again as soon as the script is cleared.
    EXPECT_EQ(in.axisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(in.axisRaw("Mouse X"), 0.0f);
}

TEST(Input, MouseAndTouchesFollowTheirPhases) {
    World w;
    Input& in = input(w);
    in.moveMouse({10, 20});
    in.pressMouse();
    // The number identifies the finger, and later moves and the release refer to it.
    in.touchDown(3, {100, 100});
    w.step(1 / 60.f);
    EXPECT_EQ(in.mousePosition(), Vec2(10, 20));
    EXPECT_TRUE(in.mouseButtonDown());
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
    in.touchMove(3, {110, 100});
    in.releaseMouse();
    w.step(1 / 60.f);
    EXPECT_TRUE(in.mouseButtonUp());
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[0].deltaPosition, Vec2(10, 0));
    w.step(1 / 60.f);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    in.touchUp(3, {110, 100});
    w.step(1 / 60.f);
    // A lifted touch stays in the list for one frame as Ended and is gone in the next.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    w.step(1 / 60.f);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, KeysHaveNamesForData) {
    EXPECT_EQ(keyFromName("E"), Key::E);
    EXPECT_EQ(keyFromName("e"), Key::E);
    // "Shift" alone means the left key, and a name that is not known gives Key::None.
    EXPECT_EQ(keyFromName("Shift"), Key::LeftShift);
    EXPECT_EQ(keyFromName("Escape"), Key::Escape);
    EXPECT_EQ(keyFromName("Up"), Key::Up);
    EXPECT_EQ(keyFromName("Nope"), Key::None);
    EXPECT_EQ(keyName(Key::Space), "Space");
}

TEST(Joystick, ReportsTheKeyboardUntilTouchedAndResetCentresIt) {
    World w;
    auto* j = w.createObject("Stick")->add<Joystick>();
    input(w).pressKey(Key::W);
    w.step(1 / 60.f);
    EXPECT_EQ(j->value(), Vec2(0, 1));
    j->setTouchValue({0.5f, -2});
    // Each axis is limited to -1 to 1, so the -2 comes back as -1 while 0.5 passes unchanged.
    EXPECT_EQ(j->value(), Vec2(0.5f, -1));
    j->reset();
    EXPECT_EQ(j->value(), Vec2(0, 1)) << "released, the keyboard speaks again";
    j->keyboardFallback = false;
    // W is still held, so a zero shows that the fallback is really off.
    EXPECT_EQ(j->value(), Vec2(0, 0));
}
