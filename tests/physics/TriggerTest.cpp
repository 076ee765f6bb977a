/*
 * Checks which trigger reports reach a component, and on which step. A TriggerLog on the volume or
 * the visitor writes each report down as text, and the tests compare the whole list, so an extra,
 * missing or reordered report fails. Reports are made during world steps, so each change of
 * position, size or enabled state is followed by steps(). Logs are cleared between phases to leave
 * only the new entries.
 */
#include "PhysicsFixture.h"

using namespace engine;

namespace {
struct TriggerLog : Component {
    std::vector<std::string> log;
    void onTriggerEnter(Collider& c) override { log.push_back("enter " + c.object().name()); }
    void onTriggerStay(Collider& c) override { log.push_back("stay " + c.object().name()); }
    void onTriggerLeave(Collider& c) override { log.push_back("leave " + c.object().name()); }
};
using Log = std::vector<std::string>;
}  // namespace

TEST_F(PhysicsTest, TriggerReportsEnterStayAndLeaveOnTheStepsTheyHappen) {
    auto* volume = trigger("Volume", {0, 0, 0}, {2, 2, 2});
    auto* volumeLog = volume->add<TriggerLog>();
    auto* visitor = box("Visitor", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* visitorLog = visitor->add<TriggerLog>();
    steps(1);
    EXPECT_EQ(volumeLog->log, Log{});
    // The visitor now spans x 0.65 to 1.15 and the volume ends at 1, so they overlap.
    visitor->transform().setPosition({0.9f, 0, 0});
    steps(1);
    // The step that brings an enter brings a stay as well, in that order, and both objects hear of
    // each other.
    EXPECT_EQ(volumeLog->log, (Log{"enter Visitor", "stay Visitor"}));
    EXPECT_EQ(visitorLog->log, (Log{"enter Volume", "stay Volume"}));
    volumeLog->log.clear();
    steps(2);
    EXPECT_EQ(volumeLog->log, (Log{"stay Visitor", "stay Visitor"}));
    volumeLog->log.clear();
    visitor->transform().setPosition({1.5f, 0, 0});  // just outside: the boxes' faces 0.25 apart
    steps(1);
    // The leaving step gives no further stay, and the step after it gives nothing.
    EXPECT_EQ(volumeLog->log, Log{"leave Visitor"});
    volumeLog->log.clear();
    steps(1);
    EXPECT_EQ(volumeLog->log, Log{});
}

// Neither shape has a body, so only a move or a new shape of either may change what the trigger
// reports. A ball by the volume's edge stays inside the volume's bounds throughout, touching or not.
TEST_F(PhysicsTest, AFixedTriggerAndAFixedBallReportAgainAfterEitherMovesOrIsResized) {
    auto* volume = trigger("Volume", {0, 0, 0}, {2, 2, 2});
    auto* log = volume->add<TriggerLog>();
    auto* visitor = world.createObject("Visitor");
    visitor->transform().setPosition({1.3f, 1.3f, 0});  // 0.42 from the edge
    auto* ball = visitor->add<SphereCollider>();
    ball->radius = 0.5f;
    // The ball's nearest point of the volume is the edge at (1, 1), and 0.3 * 1.414 = 0.42 is less
    // than the radius of 0.5, so they touch.
    steps(2);
    EXPECT_EQ(log->log, (Log{"enter Visitor", "stay Visitor", "stay Visitor"}));
    log->log.clear();
    visitor->transform().setPosition({1.4f, 1.4f, 0});  // 0.57 from it
    steps(2);
    EXPECT_EQ(log->log, Log{"leave Visitor"});
    log->log.clear();
    // The edge moves to (1.1, 1.1), which brings the distance back to 0.42 without the ball
    // moving.
    volume->transform().setPosition({0.1f, 0.1f, 0});  // the volume comes to it
    steps(1);
    EXPECT_EQ(log->log, (Log{"enter Visitor", "stay Visitor"}));
    log->log.clear();
    ball->radius = 0.4f;  // shrinks where it is
    // The radius of 0.4 is now just short of 0.42. The second step shows that the leave is
    // reported once.
    steps(2);
    EXPECT_EQ(log->log, Log{"leave Visitor"});
}

TEST_F(PhysicsTest, TriggersIgnoreOtherTriggersAndDisabledColliders) {
    auto* volume = trigger("Volume", {0, 0, 0}, {2, 2, 2});
    auto* log = volume->add<TriggerLog>();
    // This volume lies wholly within the first one, so it would appear in the log if triggers
    // reported each other.
    trigger("OtherVolume", {0.5f, 0, 0}, {1, 1, 1});
    auto* visitor = box("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    steps(1);
    EXPECT_EQ(log->log, (Log{"enter Visitor", "stay Visitor"}));
    log->log.clear();
    // Nothing moves here: switching the collider off must by itself produce the leave, so that an
    // enter is not left without its end.
    visitor->get<BoxCollider>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(log->log, Log{"leave Visitor"});
}

TEST_F(PhysicsTest, ADisabledComponentHearsNoTriggerReports) {
    auto* volume = trigger("Volume", {0, 0, 0}, {2, 2, 2});
    auto* log = volume->add<TriggerLog>();
    // Only the listener is off. The trigger's collider stays enabled and still overlaps the
    // visitor.
    log->setEnabled(false);
    box("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    steps(2);
    EXPECT_EQ(log->log, Log{});
}

TEST_F(PhysicsTest, ATriggerSeesTheCharacterMover) {
    auto* volume = trigger("Volume", {0, 1, 3}, {2, 2, 2});
    auto* log = volume->add<TriggerLog>();
    floor();
    // Starts 0.01 above its resting height, as these moves have no downward push and should not
    // scrape the floor.
    auto* m = mover({0, 1.01f, 0});
    for (int i = 0; i < 40; ++i) {
        m->move({0, 0, 0.2f});
        steps(1);
    }
    ASSERT_FALSE(log->log.empty());
    // The path of 40 * 0.2 = 8 runs right through the volume, which spans z 2 to 4. The volume's
    // underside also lies on the floor's top, and the first entry must still be the mover's.
    EXPECT_EQ(log->log.front(), "enter Mover");
    EXPECT_EQ(log->log.back(), "leave Mover");
}
