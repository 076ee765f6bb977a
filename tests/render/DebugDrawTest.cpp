/*
 * Tests the debug line sink first as a world system, by counting the lines it holds after a frame,
 * then through the renderer, by counting pixels of the expected colours. A small component feeds
 * one green line per frame to both kinds of test. Lines fed during a frame become readable once
 * that frame has ended, so the tests step or draw before they look.
 */
#include "RenderFixture.h"

#include "platform/physics/Collider.h"
#include "platform/visual/Camera.h"
#include "platform/visual/DebugDraw.h"

namespace engine::test {
namespace {

// Feeds a line every frame, as game code does from onFrame.
class Feeder : public Component {
public:
    void onFrame() override {
        // active() gives null while the sink is off, so the feeder can stay in the world the whole
        // time and simply does nothing.
        if (auto* dd = DebugDraw::active(world())) dd->line({-1, 0, 0}, {1, 0, 0}, Color{0, 1, 0, 1});
    }
};

TEST(DebugDrawSink, IsInactiveUntilTurnedOnAndShowsAFramesLinesAfterThatFrame) {
    World w;
    w.createObject("Feeder")->add<Feeder>();
    EXPECT_EQ(DebugDraw::active(w), nullptr);
    DebugDraw::setEnabled(w, true);
    ASSERT_NE(DebugDraw::active(w), nullptr);
    w.step(0.016f);
    EXPECT_EQ(DebugDraw::active(w)->lines().size(), 1u);
    w.step(0.016f);
    EXPECT_EQ(DebugDraw::active(w)->lines().size(), 1u);  // replaced, not piled up
    DebugDraw::setEnabled(w, false);
    w.step(0.016f);
    // Asked through system(), because active() gives null for a sink that is off.
    EXPECT_TRUE(w.system<DebugDraw>().lines().empty());
}

TEST(DebugDrawSink, ShapesBecomeClosedOutlines) {
    World w;
    DebugDraw& dd = w.system<DebugDraw>();
    dd.enable(true);
    // The second vector is half the box's size: sides run from -1 to 1, so each of the 12 edges is
    // 2 long.
    dd.box({0, 0, 0}, {1, 1, 1}, quat::identity, {});
    // No world step runs here, so the frame is ended by hand to make the lines readable.
    dd.endOfFrame();
    EXPECT_EQ(dd.lines().size(), 12u);
    for (const auto& l : dd.lines()) EXPECT_NEAR(glm::distance(l.a, l.b), 2.0f, 1e-5);
}

TEST_F(RenderTest, DebugDrawingShowsTriggerVolumesAndFedLinesOnlyWhenAsked) {
    World w;
    SceneObject* cam = w.createObject("Camera");
    cam->transform().setPosition({0, 0, -4});
    cam->add<Camera>()->background = {0, 0, 0, 1};
    w.createObject("Volume")->add<BoxCollider>()->isTrigger = true;
    w.createObject("Feeder")->add<Feeder>();
    // Low blue tells yellow from white, and low red in the next test tells green from yellow.
    auto yellow = [](Rgb p) { return p.r > 200 && p.g > 180 && p.b < 80; };
    auto green = [](Rgb p) { return p.g > 200 && p.r < 80; };
    auto px = draw(w);
    EXPECT_EQ(count(px, 0, 0, kWidth, kHeight, yellow), 0);
    renderer_->debugDraw = true;
    draw(w);  // the first frame with the sink on collects the lines
    px = draw(w);
    renderer_->debugDraw = false;
    EXPECT_GT(count(px, 0, 0, kWidth, kHeight, yellow), 40);
    EXPECT_GT(count(px, 0, 0, kWidth, kHeight, green), 40);
}

}  // namespace
}  // namespace engine::test
