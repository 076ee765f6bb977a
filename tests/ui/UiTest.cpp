/*
 * Feeds made-up pointer and touch events to a canvas and checks how the elements under them react,
 * along with the scaling and rectangle arithmetic that places those elements. The fixture gives
 * each of its tests a fresh World and Canvas, on which element() lays a touchable rectangle and
 * tap() or direct pointer calls act. An event passes through ui(world) to a handler on the element
 * hit or on its parent, and the effect is read back from Probe's log, Target's list or the
 * control's own value. Moves and releases come after a press with the same id, because they follow
 * the target which that press chose.
 */
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/JoystickTouch.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Receives a button's operation and keeps the arguments, so a test can tell both how often it was
// called and with what. Operations are found by the string given in reflect, so that name must
// match the one used in the calls below.
struct Target : Component {
    std::vector<int> got;
    void Magic(int n) { got.push_back(n); }
    static void reflect(TypeBuilder<Target>& t) { t.op("Magic", &Target::Magic); }
};
REGISTER_COMPONENT(Target)

struct Probe : Component, PointerHandler {
    // Only a press records its pointer id; the other entries show kind and order alone.
    std::vector<std::string> log;
    void onPointerDown(const PointerEvent& e) override { log.push_back("down " + std::to_string(e.pointerId)); }
    void onDrag(const PointerEvent&) override { log.push_back("drag"); }
    void onPointerUp(const PointerEvent&) override { log.push_back("up"); }
    void onPointerClick(const PointerEvent&) override { log.push_back("click"); }
};

// A canvas authored at 1920 x 1080 on a screen of the same size, so canvas units are pixels.
struct Ui : ::testing::Test {
    // These three members must stay in this order: each initialiser uses the one before it.
    World world;
    SceneObject* canvasObj = world.createObject("Canvas");
    Canvas* canvas = canvasObj->add<Canvas>();

    Ui() {
        ui(world).screen = {1920, 1080};
    }
    // An element with its bottom-left corner at (x, y) and the given size, under parent.
    SceneObject* element(const char* name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        auto* o = world.createObject(name, parent ? parent : canvasObj);
        auto* rt = o->add<RectTransform>();
        // With both anchors and the pivot at zero, anchoredPosition is the bottom-left corner
        // itself and sizeDelta is the full size.
        rt->anchorMin = rt->anchorMax = Vec2(0);
        rt->pivot = Vec2(0);
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        // The Image is what a touch hits; its raycastTarget flag decides whether the element stops
        // the touch.
        o->add<Image>();
        return o;
    }
    // Pressing and releasing at one point is what makes a click, so no move is sent between them.
    void tap(Vec2 p, int id = 0) {
        ui(world).pointerDown(id, p);
        ui(world).pointerUp(id, p);
    }
};

}  // namespace

TEST(CanvasScale, BlendsWidthAndHeightMatchInLogSpace) {
    struct Case {
        Screen screen;
        float match;
        float factor;
    };
    // On 1920 x 540 the width ratio is 1 and the height ratio 0.5. Halfway between their
    // logarithms is 2^-0.5, about 0.7071, where a plain average would give 0.75.
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1.0f}, {{960, 540}, 0.5f, 0.5f},  {{1920, 540}, 0.0f, 1.0f},
        {{1920, 540}, 1.0f, 0.5f},  {{1920, 540}, 0.5f, 0.70710678f},
    };
    World w;
    auto* c = w.createObject("C")->add<Canvas>();
    for (const Case& k : cases) {
        c->matchWidthOrHeight = k.match;
        EXPECT_NEAR(c->scaleFactor(k.screen), k.factor, 1e-5) << k.screen.width << "x" << k.screen.height;
    }
    c->scaleWithScreen = false;
    EXPECT_EQ(c->scaleFactor(Screen{640, 480}), 1.0f);
}

TEST_F(Ui, RectanglesFollowAnchorsPivotSizeAndScale) {
    ui(world).screen = {960, 540};  // half the reference: everything at half size
    auto* panel = world.createObject("Panel", canvasObj);
    auto* rt = panel->add<RectTransform>();
    rt->anchorMin = Vec2(1, 0);  // bottom right corner
    rt->anchorMax = Vec2(1, 0);
    rt->pivot = Vec2(1, 0);
    rt->anchoredPosition = Vec2(-20, 40);
    rt->sizeDelta = Vec2(200, 100);
    UiRect r = rt->screenRect();
    // The right edge stands 20 units in from 1920, at 1900, and the left edge 200 further in, at
    // 1700. Half scale makes that 850 pixels.
    EXPECT_NEAR(r.min.x, (1920 - 20 - 200) * 0.5f, 1e-3);
    EXPECT_NEAR(r.min.y, 40 * 0.5f, 1e-3);
    EXPECT_NEAR(r.size.x, 100, 1e-3);

    auto* fill = world.createObject("Fill", panel)->add<RectTransform>();
    fill->anchorMin = Vec2(0);
    fill->anchorMax = Vec2(1);  // stretched over the panel, 10 units in on each side
    // When the anchors are spread, sizeDelta is added to the span between them: 200 - 20 = 180
    // wide and 100 - 20 = 80 high.
    fill->sizeDelta = Vec2(-20);
    EXPECT_NEAR(fill->width(), 180, 1e-3);
    EXPECT_NEAR(fill->height(), 80, 1e-3);
    panel->transform().setLocalScale(Vec3(2, 2, 1));  // about the panel's pivot, its bottom right
    // The panel's scale of 2 cancels the canvas scale of 0.5, so 180 units cover 180 pixels. The
    // pivot stays at 1900 while the 10-unit margin doubles to 20, which puts the right edge at
    // 1880 units, or 940 pixels.
    EXPECT_NEAR(fill->screenRect().size.x, 180, 1e-3);
    EXPECT_NEAR(fill->screenRect().max().x, (1920 - 20 - 10 * 2) * 0.5f, 1e-3);

    Vec2 local;
    // r was taken before the panel was scaled, but its bottom-right corner is the pivot, which
    // scaling leaves in place, so the old point still maps to zero.
    ASSERT_TRUE(rt->screenPointToLocalPoint(Vec2(r.max().x, r.min.y), nullptr, local));
    EXPECT_NEAR(local.x, 0, 1e-3);  // the pivot
    EXPECT_NEAR(local.y, 0, 1e-3);
    auto* stray = world.createObject("Stray")->add<RectTransform>();  // on no canvas
    EXPECT_FALSE(stray->screenPointToLocalPoint(Vec2(10, 10), nullptr, local));
    // A zero scale squashes the width to nothing and cannot be inverted, so no local point exists.
    panel->transform().setLocalScale(Vec3(0, 1, 1));
    EXPECT_FALSE(rt->screenPointToLocalPoint(Vec2(10, 10), nullptr, local));
}

TEST_F(Ui, ThePressGoesToTheTopmostElementThatReceivesTouches) {
    auto* under = element("Under", {0, 0}, {400, 400});
    // Created after Under with the same parent, so it lies on top where the two overlap.
    auto* over = element("Over", {100, 100}, {100, 100});
    auto* a = under->add<Probe>();
    auto* b = over->add<Probe>();
    tap({150, 150});
    EXPECT_EQ(b->log, (std::vector<std::string>{"down 0", "up", "click"}));
    EXPECT_TRUE(a->log.empty());
    b->log.clear();
    over->get<Image>()->raycastTarget = false;  // lets touches through
    tap({150, 150});
    EXPECT_EQ(a->log.size(), 3u);
    EXPECT_TRUE(b->log.empty());
    a->log.clear();
    over->get<Image>()->raycastTarget = true;
    over->get<Image>()->color.a = 0;  // invisible is not untouchable
    // The Image still takes the touch, and the press stops at Over instead of falling through to
    // Under.
    b->setEnabled(false);             // and a disabled handler does not pass it on either
    tap({150, 150});
    EXPECT_TRUE(a->log.empty());
    EXPECT_TRUE(b->log.empty());
}

TEST_F(Ui, DragAndReleaseFollowThePressedTargetAndReleaseElsewhereIsNoClick) {
    auto* pad = element("Pad", {0, 0}, {100, 100});
    auto* p = pad->add<Probe>();
    auto& sys = ui(world);
    sys.pointerDown(3, {50, 50});
    sys.pointerMove(3, {50, 50});  // no movement, no drag
    sys.pointerMove(3, {500, 500});
    // The release lands far outside the 100 x 100 pad. The pad still hears "up" because it took
    // the press, but gets no "click".
    sys.pointerUp(3, {500, 500});
    EXPECT_EQ(p->log, (std::vector<std::string>{"down 3", "drag", "up"}));
}

TEST_F(Ui, ALabelOnAButtonPassesTheTapToTheButtonWhichCallsItsOperation) {
    auto* player = world.createObject("Player");
    auto* target = player->add<Target>();
    auto* b = element("Magic", {0, 0}, {200, 100});
    auto* button = b->add<Button>();
    // The call names the object, its component, the operation and the argument, here 1, which
    // should turn up in Target's list.
    button->onClick.push_back(UiCall{player, "Target", "Magic", 1});
    auto* text = world.createObject("Text", b);
    // The label has no press handler of its own, so the press climbs to its parent, the button.
    text->add<RectTransform>()->sizeDelta = Vec2(100, 50);
    text->add<Label>()->text = "Magic";
    tap({100, 50});  // on the label, in the middle of the button
    EXPECT_EQ(target->got, std::vector<int>{1});
    button->interactable = false;
    tap({100, 50});
    // The count is still 1 from the first tap, so the second one made no call.
    EXPECT_EQ(target->got.size(), 1u);
}

TEST_F(Ui, CallsAreCheckedWhenRead) {
    auto* player = world.createObject("Player");
    player->add<Target>();
    WorldRefs refs(world);
    struct Case {
        Json call;
        const char* message;
    };
    // Two near misses get a suggested spelling, an unknown object is reported by its path, and a
    // stray key is refused instead of ignored.
    const Case cases[] = {
        {{{"target", {{"ref", "Player"}}}, {"component", "Targte"}, {"op", "Magic"}}, "did you mean 'Target'"},
        {{{"target", {{"ref", "Player"}}}, {"component", "Target"}, {"op", "Magik"}}, "did you mean 'Magic'"},
        {{{"target", {{"ref", "Nobody"}}}, {"op", "Magic"}}, "no object at 'Nobody'"},
        {{{"target", {{"ref", "Player"}}}, {"op", "Magic"}, {"args", 1}}, "unknown field 'args'"},
    };
    for (auto& c : cases) {
        UiCall out;
        try {
            FieldCodec<UiCall>::read(out, c.call, refs);
            // Reading has to throw; the next line is reached only if a bad call was accepted.
            ADD_FAILURE() << "accepted " << c.call.dump();
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(Ui, TogglesFlipAndGroupsKeepExactlyOneOn) {
    auto* a = element("A", {0, 0}, {100, 100})->add<Toggle>();
    auto* b = element("B", {200, 0}, {100, 100})->add<Toggle>();
    auto* check = world.createObject("Check", &b->object());
    b->graphic = check;
    // Sets a known starting state, so the taps that follow can be read as off to on and back.
    b->setIsOn(false);
    EXPECT_FALSE(check->activeSelf());
    tap({250, 50});
    EXPECT_TRUE(b->isOn());
    EXPECT_TRUE(check->activeSelf());
    tap({250, 50});
    EXPECT_FALSE(b->isOn());
    // Toggles are grouped by an equal group string. From here on, turning one on turns the other
    // off.
    a->group = b->group = "lang";
    tap({250, 50});
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    tap({250, 50});
    EXPECT_TRUE(b->isOn());  // a tap on the one that is on keeps it on
}

TEST_F(Ui, SliderFollowsTheFingerAlongItsRectangleWithinItsRange) {
    auto* o = element("Distance", {100, 0}, {200, 20});
    auto* s = o->add<Slider>();
    s->minValue = 10;
    s->maxValue = 110;
    auto* fill = world.createObject("Fill", o)->add<RectTransform>();
    s->fillRect = fill;
    auto& sys = ui(world);
    sys.pointerDown(0, {150, 10});
    // The press is 50 of 200 pixels along, a quarter of the way: 10 + 0.25 * 100 = 35.
    EXPECT_NEAR(s->value(), 35, 1e-3);
    sys.pointerMove(0, {900, 10});  // past the end
    EXPECT_NEAR(s->value(), 110, 1e-3);
    // The fill shows the value as a fraction of the range through its right anchor, so the maximum
    // gives 1.
    EXPECT_NEAR(fill->anchorMax.x, 1, 1e-5);
    sys.pointerUp(0, {900, 10});
    s->wholeNumbers = true;
    // Rounded to the nearest whole number, since cutting off the fraction would give 42. The -5
    // below is clamped to minValue.
    s->setValue(42.6f);
    EXPECT_EQ(s->value(), 43);
    s->setValue(-5);
    EXPECT_EQ(s->value(), 10);
}

TEST_F(Ui, ScrollbarDragMovesItsValueAndHandle) {
    auto* o = element("Bar", {0, 0}, {20, 400});
    auto* bar = o->add<Scrollbar>();
    auto* handle = world.createObject("Handle", o)->add<RectTransform>();
    bar->handleRect = handle;
    bar->setSize(0.25f);
    ui(world).pointerDown(0, {10, 400});
    EXPECT_NEAR(bar->value(), 1.0f, 1e-5);
    // A handle of size 0.25 leaves 0.75 of the bar to travel, so at value 1 its lower edge sits at
    // 0.75 and its top meets the end.
    EXPECT_NEAR(handle->anchorMin.y, 0.75f, 1e-5);
    ui(world).pointerMove(0, {10, 200});
    EXPECT_NEAR(bar->value(), 0.5f, 1e-5);
}

TEST_F(Ui, DropdownOpensChoosesAnOptionAndClosesOnATapElsewhere) {
    auto* o = element("Quality", {0, 500}, {300, 50});
    auto* d = o->add<Dropdown>();
    d->options = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    auto* caption = world.createObject("Caption", o)->add<Label>();
    d->captionText = caption;
    d->setValue(3);
    EXPECT_EQ(caption->text, "High");
    tap({150, 525});
    // Stops the test here if the list is closed, as the next tap would then hit no option.
    ASSERT_TRUE(d->expanded());
    // The options hang below the box in rows of 50, starting at y = 500. Index 4 covers 250 to
    // 300, and the tap at 275 is its middle.
    tap({150, 500 - 50 * 5 + 25});  // the fifth option, index 4
    EXPECT_EQ(d->value(), 4);
    EXPECT_EQ(caption->text, "Very High");
    EXPECT_FALSE(d->expanded());
    tap({150, 525});
    // Far from both the box and its list: this closes the list and leaves the choice alone.
    tap({1500, 1000});
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value(), 4);
}

TEST_F(Ui, TheStickFollowsAFingerInsideItsRimAndCentresOnRelease) {
    auto* o = element("Stick", {100, 100}, {200, 200});
    auto* stick = o->add<Joystick>();
    auto* touch = o->add<JoystickTouch>();
    auto* knob = world.createObject("Knob", o)->add<RectTransform>();
    touch->handle = knob;
    auto& sys = ui(world);
    sys.pointerDown(0, {250, 200});  // half way to the right rim
    // The stick's centre is (200, 200) and its rim is 100 away, so 50 to the right reads 0.5.
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-5);
    EXPECT_NEAR(stick->vertical(), 0.0f, 1e-5);
    sys.pointerMove(0, {200, 900});  // far past the top of the rim
    EXPECT_NEAR(stick->vertical(), 1.0f, 1e-5);
    // The finger is 700 above the centre, but the value's length is held at 1 and the knob stops
    // at the rim, 100 up.
    EXPECT_NEAR(glm::length(stick->value()), 1.0f, 1e-5);
    EXPECT_NEAR(knob->anchoredPosition.y, 100, 1e-3);
    sys.pointerUp(0, {200, 900});
    EXPECT_EQ(stick->value(), Vec2(0));
    EXPECT_EQ(knob->anchoredPosition, Vec2(0));
}

TEST_F(Ui, TouchesOfTheInputAreRoutedInTheFrameTheyArrive) {
    auto* pad = element("Pad", {0, 0}, {100, 100});
    auto* p = pad->add<Probe>();
    auto& in = input(world);
    in.touchDown(0, {50, 50});
    // Touches given to the input reach the handlers when a frame runs. One frame per event lets
    // the log show each in turn.
    world.runFrames(1);
    in.touchMove(0, {60, 50});
    world.runFrames(1);
    in.touchUp(0, {60, 50});
    world.runFrames(1);
    // The mouse comes through the same route as pointer -1. It is not released, so the log ends on
    // its press.
    in.moveMouse({20, 20});
    in.pressMouse();
    world.runFrames(1);
    EXPECT_EQ(p->log, (std::vector<std::string>{"down 0", "drag", "up", "click", "down -1"}));
}
