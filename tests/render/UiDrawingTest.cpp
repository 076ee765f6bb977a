/*
 * Draws interface elements on a canvas over a blue camera background and checks where their pixels
 * land and how they blend. The fixture's constructor prepares the camera and the canvas; a test
 * then places elements with element(), sets up the component it is about and calls the inherited
 * draw(). The canvas's reference size equals the window's, so one canvas unit is one pixel unless
 * a test changes it.
 */
#include "RenderFixture.h"

#include "platform/visual/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace engine::test {
namespace {

class UiDrawingTest : public RenderTest {
protected:
    // GoogleTest makes a new fixture object for each test, so every test starts with an empty
    // canvas. The window and renderer already exist by then, as they are set up once for the
    // suite.
    UiDrawingTest() {
        SceneObject* cam = world.createObject("Camera");
        cam->add<Camera>()->background = {0, 0, 0.5f, 1};
        canvas = world.createObject("Canvas");
        auto* c = canvas->add<Canvas>();
        c->referenceResolution = {float(kWidth), float(kHeight)};
    }
    // An element of the given size (pixels) whose centre sits at (x, y) from the top left.
    SceneObject* element(float x, float y, float w, float h) {
        SceneObject* o = world.createObject("Element", canvas);
        auto* rt = o->add<RectTransform>();
        // Both anchors are the top left corner, as y counts upwards in canvas space. This is why y
        // is negated below: (80, 90) becomes (80, -90).
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->anchoredPosition = {x, -y};
        rt->sizeDelta = {w, h};
        return o;
    }
    // Asks for red and green because the background has neither; its blue alone never counts as
    // text.
    static bool bright(Rgb p) { return p.r > 180 && p.g > 180; }

    World world;
    // Points at an object that belongs to world; it must not be deleted here.
    SceneObject* canvas;
};

TEST_F(UiDrawingTest, AnImageAtHalfAlphaBlendsHalfwayWithWhatIsBehindIt) {
    auto* img = element(80, 90, 100, 100)->add<Image>();
    img->color = {1, 1, 1, 0.5f};
    auto px = draw(world);
    Rgb inside = at(px, 80, 90);
    // Half white over (0, 0, 0.5): red is 0.5 x 255 = 128, and blue is 0.5 + 0.25 = 0.75, or 191.
    // The image covers columns 30 to 130, so x = 200 is plain background.
    EXPECT_NEAR(inside.r, 128, 6);
    EXPECT_NEAR(inside.b, 191, 6);
    Rgb outside = at(px, 200, 90);
    EXPECT_LT(outside.r, 5);
}

TEST_F(UiDrawingTest, FillAmountShowsOnlyTheLeftPartOfAnImage) {
    auto* img = element(160, 90, 200, 40)->add<Image>();
    img->color = {1, 0, 0, 1};
    // The image runs from x = 60 to 260, so a quarter of it ends at x = 110.
    img->fillAmount = 0.25f;
    auto px = draw(world);
    EXPECT_GT(at(px, 70, 90).r, 250);   // inside the first quarter
    EXPECT_LT(at(px, 150, 90).r, 5);    // past it
}

TEST_F(UiDrawingTest, ACyrillicLabelPutsBrightGlyphPixelsInsideItsRectangleOnly) {
    auto* label = element(160, 40, 300, 60)->add<Label>();
    label->text = "Дверь заперта";
    label->fontSize = 28;
    auto px = draw(world);
    // The counted area is the label's own rectangle: 300 x 60 around (160, 40). The second count
    // leaves a gap of 10 rows below it.
    int inside = count(px, 10, 10, 310, 70, bright);
    int outside = count(px, 0, 80, kWidth, kHeight, bright);
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiDrawingTest, LabelAlignmentDecidesTheSideOfItsRectangleTheTextSitsOn) {
    auto* label = element(160, 90, 300, 60)->add<Label>();
    label->text = "Łódź";
    for (auto [align, leftMore] : {std::pair{Label::Align::Left, true}, std::pair{Label::Align::Right, false}}) {
        label->align = align;
        auto px = draw(world);
        int left = count(px, 0, 60, kWidth / 2, 120, bright);
        int right = count(px, kWidth / 2, 60, kWidth, 120, bright);
        EXPECT_EQ(left > right, leftMore);
        // Needed beside the comparison: if nothing were drawn, 0 > 0 would be false and the
        // right-aligned case would pass.
        EXPECT_GT(left + right, 50);
    }
}

TEST_F(UiDrawingTest, AnInactiveElementOrATransparentColourDrawsNothing) {
    SceneObject* o = element(160, 90, 100, 100);
    auto* img = o->add<Image>();
    o->setActive(false);
    EXPECT_LT(at(draw(world), 160, 90).r, 5);
    o->setActive(true);
    img->color.a = 0;
    EXPECT_LT(at(draw(world), 160, 90).r, 5);
    // The same image shown again, which proves that the two empty pictures came from the inactive
    // object and the zero alpha and not from a misplaced element.
    img->color.a = 1;
    EXPECT_GT(at(draw(world), 160, 90).r, 250);
}

TEST_F(UiDrawingTest, TheCanvasScalesWithTheWindowSoAnElementKeepsItsShareOfTheScreen) {
    canvas->get<Canvas>()->referenceResolution = {float(kWidth) * 2, float(kHeight) * 2};
    // 400 canvas units at half scale: 200 pixels wide, centred at 160 x 90 pixels.
    auto* img = element(320, 180, 400, 100)->add<Image>();
    img->color = {1, 1, 1, 1};
    auto px = draw(world);
    // The left edge falls at 160 - 100 = 60, so x = 65 is inside and x = 55 outside.
    EXPECT_GT(at(px, 65, 90).r, 250);
    EXPECT_LT(at(px, 55, 90).r, 5);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Adds nothing to its base but a suite name of its own, so GoogleTest sets up and tears down the
// window separately for it.
class UiWidgetDrawingTest : public UiDrawingTest {};

TEST_F(UiWidgetDrawingTest, AStickWithoutPicturesShowsItsKnobWhereItsValuePoints) {
    auto* stick = element(160, 90, 120, 120)->add<Joystick>();
    auto bright = [](Rgb p) { return p.r > 150; };
    stick->setTouchValue({1, 0});
    auto px = draw(world);
    // Two equal areas of 50 x 20 pixels on either side of the centre at x = 160; the middle
    // columns are left out. A lead of 100 pixels is asked for, so that stray edge pixels can't
    // decide it.
    int right = count(px, 170, 80, 220, 100, bright), left = count(px, 100, 80, 150, 100, bright);
    EXPECT_GT(right, left + 100);
    stick->setTouchValue({-1, 0});
    px = draw(world);
    right = count(px, 170, 80, 220, 100, bright);
    left = count(px, 100, 80, 150, 100, bright);
    EXPECT_GT(left, right + 100);
}

TEST_F(UiWidgetDrawingTest, AnOpenDropDownListsItsOptionsBelowItself) {
    SceneObject* o = element(160, 30, 200, 30);
    // A grey of 0.2 is 51, far below the 180 that counts as text. The element ends at y = 45 and
    // the counted area starts at y = 50, so only the opened list can add to it.
    o->add<Image>()->color = {0.2f, 0.2f, 0.2f, 1};
    auto* d = o->add<Dropdown>();
    d->options = {"Русский", "Polski", "Español"};
    auto closed = draw(world);
    d->show();
    auto open = draw(world);
    auto text = [](Rgb p) { return p.r > 180; };
    EXPECT_EQ(count(closed, 60, 50, 260, 140, text), 0);
    EXPECT_GT(count(open, 60, 50, 260, 140, text), 100);
}

}  // namespace
}  // namespace engine::test
