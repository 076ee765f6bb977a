/*
 * Checks the carousel that turns a scroll bar position into a selected item. Item buttons and
 * pictures are paired by child index and spaced evenly from 0 to 1 along the bar. While a touch is
 * held the position follows the bar; without one the bar eases towards the nearest item. The
 * chosen item is also logged in each frame, and the tests use that log to see whether anything was
 * selected.
 */
#include "menus/swipe.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Passed to the carousel in this order: index 0 tints the unselected pictures, index 1 the
// selected one.
const Color kPlain{0.3f, 0.3f, 0.3f, 1}, kChosen{0.8f, 0.6f, 1, 1};

// A carousel of n item buttons (named "."), their pictures and the scroll bar.
struct Carousel {
    World world{1};
    swipe* carousel;
    Scrollbar* bar;
    SceneObject *items, *pictures;

    explicit Carousel(int n) {
        auto batch = world.deferCreation();
        items = world.createObject("Items");
        pictures = world.createObject("Pictures");
        // Creates a button and its picture in the same pass, so child i of one parent belongs to
        // child i of the other. The helpers below index both lists the same way.
        for (int i = 0; i < n; ++i) {
            world.createObject(".", items)->add<Button>();
            world.createObject("Picture", pictures)->add<Image>();
        }
        SceneObject* b = world.createObject("Scrollbar");
        bar = b->add<Scrollbar>();
        carousel = items->add<swipe>();
        carousel->colors = {kPlain, kChosen};
        carousel->scrollbar = b;
        carousel->imageContent = pictures;
    }
    // One frame with a finger held down, so the position follows the bar without snapping.
    void holdAt(float v) {
        bar->setValue(v, false);
        input(world).touchDown(0, {5, 5});
        world.runFrames(1);
    }
    void release() {
        input(world).touchUp(0, {5, 5});
        world.runFrames(1);  // the touch is still listed in the frame it ends
    }
    float itemScale(int i) { return items->child(size_t(i))->transform().localScale().x; }
    float pictureScale(int i) { return pictures->child(size_t(i))->transform().localScale().x; }
    Color tint(int i) { return pictures->child(size_t(i))->get<Image>()->color; }
    size_t logged() { return logger(world).written(); }
};

}  // namespace

// Five items sit at 0, 0.25, 0.5, 0.75 and 1, and each owns the range within 0.125 of its
// position. 0.6 lies between 0.375 and 0.625, which makes it index 2.
TEST(Swipe, ThePositionAtSixTenthsOfFiveItemsHighlightsTheMiddleOneAndLogsIt) {
    Carousel c(5);
    c.holdAt(0.6f);
    EXPECT_FLOAT_EQ(c.carousel->scrollPosition(), 0.6f);
    EXPECT_FLOAT_EQ(c.pictureScale(2), 1.02f);  // a tenth of the way from 1 to 1.2
    EXPECT_FLOAT_EQ(c.itemScale(2), 1.0f);
    EXPECT_FLOAT_EQ(c.pictureScale(1), 0.98f);  // a tenth of the way to 0.8
    EXPECT_FLOAT_EQ(c.itemScale(4), 0.98f);
    // z goes to 0 at once; easing it by a tenth would have left 0.9.
    EXPECT_EQ(c.items->child(2)->transform().localScale().z, 0.0f);
    EXPECT_EQ(c.tint(2), kChosen);
    EXPECT_EQ(c.tint(0), kPlain);
    ASSERT_FALSE(logger(c.world).lines().empty());
    EXPECT_EQ(logger(c.world).lines().back().text, "Current Selected Level2");
    EXPECT_EQ(logger(c.world).lines().back().level, Log::Level::Warning);
    EXPECT_FLOAT_EQ(c.bar->value(), 0.6f) << "a held pointer does not snap";
}

TEST(Swipe, APositionExactlyHalfWayBetweenTwoItemsBelongsToNeither) {
    Carousel c(5);
    // 0.125 is the midpoint between the items at 0 and 0.25. Both limits are exclusive, so no
    // scale changes, nothing is logged and the released bar has no item to go to.
    c.holdAt(0.125f);
    EXPECT_EQ(c.logged(), 0u);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(c.pictureScale(i), 1.0f);
    c.release();
    c.world.runFrames(3);
    EXPECT_FLOAT_EQ(c.bar->value(), 0.125f) << "nothing snaps";
}

TEST(Swipe, ReleasingThePointerEasesTheBarTowardsTheNearestItem) {
    Carousel c(5);
    c.holdAt(0.3f);
    c.release();
    EXPECT_FLOAT_EQ(c.bar->value(), 0.3f);  // still listed as a touch in the frame it ended
    c.world.runFrames(1);
    // One tenth of the remaining distance per frame: from 0.3 towards 0.25 the first step is
    // 0.005, giving 0.295.
    EXPECT_NEAR(c.bar->value(), 0.295f, 1e-5f);
    c.world.runFrames(200);
    EXPECT_NEAR(c.bar->value(), 0.25f, 1e-3f);
}

TEST(Swipe, TappingAnItemAimsAtItAndRestoresTheButtonsName) {
    Carousel c(5);
    c.world.runFrames(1);
    c.carousel->WhichBtnClicked(c.items->child(3)->get<Button>());
    EXPECT_EQ(c.items->child(3)->name(), "clicked");
    // The aim is the index divided by the number of gaps, 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(c.carousel->scrollPosition(), 0.75f);
    c.world.runFrames(1);
    // The name "clicked" is a mark that lasts until the next frame, when the button gets its old
    // name back.
    EXPECT_EQ(c.items->child(3)->name(), ".");
    c.world.runFrames(120);
    EXPECT_NEAR(c.bar->value(), 0.75f, 1e-3f);
    EXPECT_EQ(logger(c.world).lines().back().text, "Current Selected Level3");
    EXPECT_GT(logger(c.world).lines().back().repeats, 100) << "the same line every frame is kept once, counted";
}

TEST(Swipe, ASingleItemIsTheSelectionWithoutDividingByZero) {
    // With one item there are no gaps, so a spacing of 1 / (n - 1) would divide by zero. The item
    // must still be chosen, at position 0. The empty carousel below must select and log nothing.
    Carousel c(1);
    c.world.runFrames(2);
    EXPECT_EQ(c.tint(0), kChosen);
    EXPECT_FLOAT_EQ(c.bar->value(), 0.0f);
    Carousel none(0);
    none.world.runFrames(2);
    EXPECT_EQ(none.logged(), 0u);
}
