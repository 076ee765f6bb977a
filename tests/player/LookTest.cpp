/*
 * Covers touch look, the on-screen stick and the markers that turn towards a target. For looking,
 * input goes through the touch field, which measures a drag in TouchDist, to the controller, which
 * turns the body for yaw and the camera for tilt. The controller uses a drag one frame after it is
 * measured, so tests run extra frames before they read an angle. The stick tests send pointer
 * events straight to the UI system and need no frames in between.
 */
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UISystem.h"
#include "player/CameraController.h"
#include "player/FixedTouchField.h"
#include "player/ModileController.h"
#include "player/RotateToObject.h"
#include "tests/kit/TestKit.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The player's body with its camera, and a look area over the right half of a 1920 x 1080 screen.
struct Look : ::testing::Test {
    World world;
    // Built from world by its initialiser, so it has to stay declared after it.
    SceneObject* canvas = testkit::canvas(world);
    FixedTouchField* field = nullptr;
    SceneObject* body = nullptr;
    SceneObject* cam = nullptr;
    CameraController* look = nullptr;

    void SetUp() override {
        auto* area = world.createObject("LookArea", canvas);
        auto* rt = area->add<RectTransform>();
        // The anchors span the right half and the zero sizeDelta adds no margin, so the area
        // covers x 960 to 1920. Touches at x 1500 land on it and those at 200 do not.
        rt->anchorMin = Vec2(0.5f, 0);
        rt->anchorMax = Vec2(1, 1);
        rt->sizeDelta = Vec2(0);
        area->add<Image>()->color.a = 0;
        field = area->add<FixedTouchField>();
        body = world.createObject("Player");
        cam = world.createObject("Camera", body);
        look = body->add<CameraController>();
        look->TouchField = field;
        look->m_Camera = cam;
    }
    // Only the body carries the yaw, so a drag up or down must leave this at 0.
    float yaw() const { return body->transform().localEulerAngles().y; }
    Input& in() { return input(world); }
};

}  // namespace

TEST_F(Look, ADragTurnsTheBodyByDragTimesSensitivityInTheFrameAfterItIsMeasured) {
    in().touchDown(0, {1500, 500});
    world.runFrames(1);
    EXPECT_TRUE(field->Pressed);
    in().touchMove(0, {1510, 500});
    world.runFrames(1);
    EXPECT_EQ(field->TouchDist, Vec2(10, 0));
    EXPECT_NEAR(yaw(), 0.0f, 1e-4);
    world.runFrames(1);
    // The 10 pixels measured in the frame before arrive now, at the default 0.2 degrees per pixel.
    EXPECT_NEAR(yaw(), 10 * 0.2f, 1e-3);
    EXPECT_EQ(field->TouchDist, Vec2(0));  // held still
    world.runFrames(1);
    EXPECT_NEAR(yaw(), 2.0f, 1e-3);
}

TEST_F(Look, HoldingStillGivesNoDragAndLiftingGivesNoneFromTheNextFrame) {
    in().touchDown(0, {1500, 500});
    world.runFrames(1);
    in().touchMove(0, {1500, 520});
    world.runFrames(1);
    EXPECT_EQ(field->TouchDist, Vec2(0, 20));
    in().touchUp(0, {1500, 520});
    world.runFrames(1);
    EXPECT_FALSE(field->Pressed);
    // The drag is checked one frame after Pressed goes false. What it holds in the lifting frame
    // itself is left open.
    world.runFrames(1);
    EXPECT_EQ(field->TouchDist, Vec2(0));
}

TEST_F(Look, TheDragReadsTheTouchAtThePointersIdAsAnIndexElseTheMouse) {
    // Puts the mouse at a known place for the last check, where the field falls back to it.
    in().moveMouse({700, 300});
    in().touchDown(0, {200, 500});  // a finger on the stick side, off the look area
    world.runFrames(1);
    in().touchDown(1, {1500, 500});
    world.runFrames(1);
    ASSERT_TRUE(field->Pressed);
    // Finger 1 is second in the touch list, so its id and its index agree for as long as finger 0
    // is listed.
    EXPECT_EQ(field->PointerId, 1);
    in().touchMove(1, {1530, 500});
    world.runFrames(1);
    EXPECT_EQ(field->TouchDist, Vec2(30, 0));
    in().touchUp(0, {200, 500});
    world.runFrames(1);  // the lifted finger is still listed in the frame it ends
    EXPECT_EQ(field->TouchDist, Vec2(0));
    world.runFrames(1);  // now index 1 is past the end of the list, though finger 1 still holds
    // With finger 0 gone the list has one entry, so index 1 finds none and the mouse is read. The
    // drag is the jump from the last touch point to the mouse, (-830, -200).
    EXPECT_EQ(field->TouchDist, Vec2(700 - 1530, 300 - 500));
}

TEST_F(Look, TiltingStopsStraightUpAndStraightDown) {
    struct Case {
        float stepY;    // pixels per frame, 20 degrees with the default sensitivity
        float forwardY;  // of the camera, after a long drag
    };
    // The cases run on in one scene without a reset, so the second starts straight up and the
    // third straight down. Each must come away from the limit it was held at.
    for (const Case& c : {Case{100, 1}, Case{-100, -1}, Case{100, 1}}) {
        Vec2 p{1500, 540};
        in().touchDown(0, p);
        world.runFrames(1);
        for (int i = 0; i < 30; ++i) {  // 600 degrees of drag
            p.y += c.stepY;
            in().touchMove(0, p);
            world.runFrames(1);
        }
        in().touchUp(0, p);
        // The last move is measured in one frame and used in the next, so the view has to settle
        // before it is read.
        world.runFrames(2);
        EXPECT_NEAR(cam->transform().forward().y, c.forwardY, 1e-4) << c.stepY;
        EXPECT_NEAR(yaw(), 0.0f, 1e-3);
    }
}

TEST_F(Look, SensitivitySliderAtZeroStopsTheViewAfterTheFirstUpdate) {
    auto* sliderObj = world.createObject("Sensitivity");
    auto* slider = sliderObj->add<Slider>();
    slider->setValue(0);
    look->mouseLook.sensitivitySlider = slider;
    look->mouseLook.lookInput = Vec2(10, 0);  // waiting for the very first update
    world.runFrames(1);
    // The waiting 10 is still turned at the default 0.2, giving 2 degrees. The slider's 0 counts
    // only from the next update, and the 200 pixel drag below adds nothing.
    EXPECT_NEAR(yaw(), 2.0f, 1e-3);
    in().touchDown(0, {1500, 500});
    world.runFrames(1);
    in().touchMove(0, {1700, 500});
    world.runFrames(3);
    EXPECT_NEAR(yaw(), 2.0f, 1e-3);
}

TEST_F(Look, ADisabledControllerNeitherTurnsNorTakesTheDrag) {
    look->setEnabled(false);
    in().touchDown(0, {1500, 500});
    world.runFrames(1);
    in().touchMove(0, {1600, 500});
    world.runFrames(3);
    EXPECT_NEAR(yaw(), 0.0f, 1e-4);
    // The drag must not pile up while the controller is off, or the view would jump when it is
    // enabled again.
    EXPECT_EQ(look->mouseLook.lookInput, Vec2(0));
}

TEST_F(Look, EasingMovesPartWayTowardsTheTarget) {
    look->mouseLook.smooth = true;
    look->mouseLook.lookInput = Vec2(100, 0);
    world.runFrames(1);  // factor 5 x 1/60
    // The target is 100 * 0.2 = 20 degrees and one frame covers 5/60 of the way, about 1.67.
    EXPECT_NEAR(yaw(), 20.0f * 5.0f / 60.0f, 0.1f);
}

TEST_F(Look, EasingTiltsAlongTheArcTowardsAClampedTarget) {
    look->mouseLook.smooth = true;
    look->mouseLook.lookInput = Vec2(0, 300);  // 60 degrees up
    world.step(0.1f);                          // factor 5 x 0.1: half way
    float tilt = quat::angle(quat::identity, cam->transform().localRotation());
    EXPECT_NEAR(tilt, 30.0f, 0.05f);
    // A tilt of 30 degrees raises the forward vector by sin 30 = 0.5, which also shows that the
    // view turned up and not down.
    EXPECT_NEAR(cam->transform().forward().y, 0.5f, 1e-3);
}

TEST(LookSettings, SceneValuesOverrideTheDefaultsAndBadOnesAreNamed) {
    World w;
    WorldRefs refs(w);
    MouseLook m;
    FieldCodec<MouseLook>::read(m, Json::parse(R"({"XSensitivity": 0.5, "MaximumX": 60})"), refs);
    EXPECT_EQ(m.XSensitivity, 0.5f);
    // Fields the data leaves out keep their defaults, here and for MinimumX.
    EXPECT_EQ(m.YSensitivity, 0.2f);
    EXPECT_EQ(m.MaximumX, 60.0f);
    EXPECT_EQ(m.MinimumX, -90.0f);
    try {
        FieldCodec<MouseLook>::read(m, Json::parse(R"({"XSensitvity": 1})"), refs);
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("did you mean 'XSensitivity'"), std::string::npos) << e.what();
    }
}

// --- the stick widget ------------------------------------------------------------------------

TEST(Stick, FollowsTheFingerKeepsTheHandleOnTheRimAndCentresOnRelease) {
    World world;
    auto* canvas = testkit::canvas(world);
    auto* bg = world.createObject("Stick", canvas);
    auto* bgRect = bg->add<RectTransform>();
    bgRect->anchorMin = bgRect->anchorMax = Vec2(0);
    // The rect is 200 wide around (300, 300), so it spans 200 to 400 on both axes and its rim is
    // 100 from the middle.
    bgRect->anchoredPosition = Vec2(300, 300);
    bgRect->sizeDelta = Vec2(200, 200);
    bg->add<Image>();
    auto* handle = world.createObject("Handle", bg);
    auto* handleRect = handle->add<RectTransform>();
    handle->add<Image>();
    auto* stick = bg->add<ModileController>();
    world.runFrames(1);
    // Nothing in the test assigns the handle; the stick has found the Image on its child by the
    // end of the first frame.
    ASSERT_EQ(stick->joystick.get(), handle->get<Image>());

    auto& sys = ui(world);
    sys.pointerDown(0, {400, 300});  // 100 right of the middle: half the width
    EXPECT_NEAR(stick->inputVector.x, 0.5f, 1e-5);
    // The input is the offset over the full width, 100 / 200 = 0.5, and the handle moves by that
    // share of the 100 radius.
    EXPECT_NEAR(handleRect->anchoredPosition.x, 50, 1e-3);
    sys.pointerMove(0, {900, 800});  // far beyond the rim
    // The raw input would be (600, 500) / 200 = (3, 2.5). It is cut to length 1, which puts the
    // handle exactly 100 from the middle.
    EXPECT_NEAR(glm::length(stick->inputVector), 1.0f, 1e-5);
    EXPECT_NEAR(glm::length(handleRect->anchoredPosition), 100, 1e-3);
    sys.pointerUp(0, {900, 800});
    EXPECT_EQ(stick->inputVector, Vec2(0));
    EXPECT_EQ(handleRect->anchoredPosition, Vec2(0));

    input(world).setScriptedAxes(1, -1);
    // The released stick reads 0 on both axes, so the scripted axes show through. Each axis falls
    // back on its own, as the check after the next press shows.
    EXPECT_EQ(stick->Horizontal(), 1.0f);
    EXPECT_EQ(stick->Vertical(), -1.0f);
    sys.pointerDown(0, {400, 300});
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5);
    EXPECT_EQ(stick->Vertical(), -1.0f);  // its own 0 gives way to the keyboard
}

// --- markers ---------------------------------------------------------------------------------

TEST(Marker, AHandMarkerFadesOnceAtEachCrossingOfFiveUnitsAndTurnsOnlyWhenNear) {
    World world;
    auto* cam = world.createObject("Camera");
    // The marker is given no target of its own, and the camera whose distance counts here is found
    // by this tag.
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 0, 10});
    auto* marker = world.createObject("Hand");
    auto* clips = marker->add<ClipPlayer>();
    clips->clips = {"iconFadeIn", "iconFadeOff"};
    auto* r = marker->add<RotateToObject>();
    r->isHandBehaviour = true;

    struct Case {
        float z;
        bool isRot;
        bool isPlus;
        const char* lastClip;
    };
    // The order matters, since every row starts from the state the last one left. The two rows at
    // exactly 5 expect opposite results for that reason.
    const Case cases[] = {
        {10, false, true, "iconFadeOff"},  // the first frame beyond reach fades it out once
        {5, false, true, "iconFadeOff"},   // exactly 5 keeps the state
        {3, true, false, "iconFadeIn"},
        {5, true, false, "iconFadeIn"},
        {8, false, true, "iconFadeOff"},
    };
    for (const Case& c : cases) {
        cam->transform().setPosition({0, 0, c.z});
        clips->stop();
        world.runFrames(1);
        EXPECT_EQ(r->isRot, c.isRot) << c.z;
        EXPECT_EQ(r->isPlus, c.isPlus) << c.z;
        EXPECT_EQ(clips->lastPlayed(), c.lastClip) << c.z;
    }
    cam->transform().setPosition({3, 0, 0});
    world.runFrames(1);
    // At 3 units the marker is within reach again, and one frame turns it fully to the camera on
    // +X.
    EXPECT_NEAR(marker->transform().forward().x, 1.0f, 1e-4);
}

TEST(Marker, APlainMarkerFacesItsTargetEveryFrame) {
    World world;
    auto* head = world.createObject("Head");
    // Fifty units is far beyond the reach used for hand markers, so this also shows that distance
    // does not hold back a plain one.
    head->transform().setPosition({0, 0, -50});
    auto* marker = world.createObject("Marker");
    marker->add<RotateToObject>()->target = head;
    world.runFrames(1);
    EXPECT_NEAR(marker->transform().forward().z, -1.0f, 1e-4);
}
