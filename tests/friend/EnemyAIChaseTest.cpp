/*
 * Runs whole chases frame by frame on a baked floor. One test sends the friend round a glass wall
 * at each mode's speed and measures the path he took; the other pins down the frame in which a
 * lost player ends the chase. Sight writes its verdict after the controller has done its work for
 * the frame, so the state follows one frame late. Walls must be built before start, which bakes
 * the floor they stand on.
 */
#include "tests/friend/EnemyAIFixture.h"

#include "game/DifficultyMode.h"

#include <cmath>

using namespace engine;
using enemy_fixture::EnemyAITest;
using enemy_fixture::kGlassLayer;
using enemy_fixture::kPatrolSpeed;
using enemy_fixture::kSceneChaseSpeed;
using State = EnemyAIController::State;

namespace {

// The speed expected of the agent during the chase. invisibilityPointion expects the scene's 5
// because its mode has no chase speed to put in place of it.
struct ModeSpeed {
    const difficulty::Mode* mode;
    float speed;
};

struct EnemyAIChaseTest : EnemyAITest, ::testing::WithParamInterface<ModeSpeed> {};

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

TEST_P(EnemyAIChaseTest, AFriendWhoSeesThePlayerThroughGlassChasesRoundItAtTheModesSpeed) {
    const ModeSpeed c = GetParam();
    prefs(world).setString(c.mode->key, "true");
    wall(kGlassLayer);  // stops walking, not sight
    start({0, 0.9f, 4});
    // What the level's start does with the stored mode.
    if (c.mode->chaseSpeed) ai->speedMonPlus = *c.mode->chaseSpeed;
    fov->angle = 359;  // he keeps the player in view while he turns round the wall's end

    const Vec3 target = player->transform().position();
    float widest = 0, topSpeed = 0;
    bool crossed = false, caught = false, chasing = true;
    float lastZ = friendObject->transform().position().z;
    int frameCount = 0;
    // Gives up after 2400 frames, 40 seconds of game time, so a friend who gets stuck fails the
    // test instead of hanging it.
    for (; frameCount < 60 * 40 && !caught; ++frameCount) {
        frame();
        const Vec3 p = friendObject->transform().position();
        // The first check comes after 0.2 s, about 12 frames, and the controller acts a frame
        // later; up to frame 14 he may still be patrolling.
        if (frameCount > 14) chasing = chasing && ai->mystate == State::Chase;
        widest = std::max(widest, std::abs(p.x));
        // The wall ends at x = 6, so a change of side nearer the middle than 6.2 means he went
        // through it or scraped its end.
        if ((lastZ < 0) != (p.z < 0) && std::abs(p.x) < 6.2f) crossed = true;
        lastZ = p.z;
        topSpeed = std::max(topSpeed, glm::length(agent->velocity()));
        caught = glm::length(flat(p - target)) < 0.3f;
    }
    EXPECT_TRUE(caught) << c.mode->key << ": ended at " << friendObject->transform().position().x << ", "
                        << friendObject->transform().position().z;
    EXPECT_TRUE(chasing) << c.mode->key;
    EXPECT_FALSE(crossed) << c.mode->key << ": he went through the glass";
    EXPECT_GT(widest, 6.0f) << c.mode->key;
    EXPECT_FLOAT_EQ(agent->speed, c.speed) << c.mode->key;
    EXPECT_NEAR(topSpeed, c.speed, c.speed * 0.03f) << c.mode->key;
    // The path round the wall is at least twice the straight line from his start to its end.
    const float shortest = 2 * std::sqrt(6.0f * 6.0f + 4.0f * 4.0f);
    EXPECT_GE(frameCount / 60.0f, shortest / c.speed * 0.97f) << c.mode->key;
}

INSTANTIATE_TEST_SUITE_P(EachMode, EnemyAIChaseTest,
                         ::testing::Values(ModeSpeed{&difficulty::easy, 2}, ModeSpeed{&difficulty::normal, 3},
                                           ModeSpeed{&difficulty::hard, 4.3f}, ModeSpeed{&difficulty::extreme, 8},
                                           ModeSpeed{&difficulty::invisibilityPointion, kSceneChaseSpeed}),
                         [](const ::testing::TestParamInfo<ModeSpeed>& mode) { return std::string(mode.param.mode->key); });

TEST_F(EnemyAITest, TheChaseStopsInTheFirstFrameAfterACheckThatNoLongerSeesThePlayer) {
    start({0, 0.9f, 3});
    lookAndAct();
    ASSERT_EQ(ai->mystate, State::Chase);
    frames(5);
    // The spot is 10 to 12 m from him, inside the chase's reach of 14, so it is the cone and not
    // the distance that loses the player.
    const Vec3 lostAt{-5, 0.9f, -13};  // behind him
    movePlayer(lostAt);
    int checkFrame = -1;
    for (int i = 0; i < 20 && checkFrame < 0; ++i) {
        EXPECT_EQ(ai->mystate, State::Chase) << "frame " << i << ": before the check";
        frame();
        if (!fov->canSeePlayer) checkFrame = i;
    }
    ASSERT_GE(checkFrame, 0) << "a check runs within 0.2 s";
    EXPECT_EQ(ai->mystate, State::Chase) << "the check ran after the frame's own work";
    frame();
    EXPECT_EQ(ai->mystate, State::Patrol);
    EXPECT_FALSE(ai->playMusic);
    EXPECT_EQ(agent->speed, kPatrolSpeed);
    EXPECT_EQ(fov->radius, 10);

    // He walks on to where he last followed the player, wherever the player goes now.
    const Vec3 headedFor = agent->destination();
    EXPECT_LT(glm::length(flat(headedFor - lostAt)), 0.6f);
    // The first patrol tick comes only after 20 seconds, so nothing but a friend still following
    // the player could move the destination here.
    movePlayer({9, 0.9f, -13});
    frames(30);
    EXPECT_LT(glm::length(agent->destination() - headedFor), 1e-4f);
}
