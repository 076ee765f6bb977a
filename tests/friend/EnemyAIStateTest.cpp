/*
 * Tests how the controller turns what the friend sees into what he does. Each frame it reads the
 * sight's verdict and moves between patrol and chase, and the change sets the agent's speed, the
 * sight's reach, the music and the mimic. A separate tick every 20 seconds draws a patrol point
 * from the area in force. The area and the player's hiding are statics that tests set directly,
 * and the fixture resets them around each test. Several tests call the controller's methods by
 * hand, without waiting for the state that would lead to them.
 */
#include "tests/friend/EnemyAIFixture.h"

#include "platform/nav/OffMeshLink.h"

#include <cmath>

using namespace engine;
using enemy_fixture::EnemyAITest;
using enemy_fixture::kFriendStart;
using enemy_fixture::kPatrolSpeed;
using enemy_fixture::kSceneChaseSpeed;
using enemy_fixture::kWalkSpeed;
using State = EnemyAIController::State;

namespace {

// Compares places on the floor plan only, since the player's centre is 0.9 above the floor and the
// agent's destination lies on it.
Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

SceneObject* marker(World& w, const std::string& name, Vec3 at) {
    SceneObject* o = w.createObject(name);
    o->transform().setPosition(at);
    return o;
}

}  // namespace

TEST_F(EnemyAITest, CreationPutsTheGardenInForceAndTheFriendStandsStillForTwentySeconds) {
    // Both start out wrong, so the values expected below can only come from the friend's creation.
    EnemyAIController::isHouse = true;
    EnemyAIController::isPlayerHide = true;
    start({0, 0.9f, -14});  // behind him and out of reach
    EXPECT_TRUE(EnemyAIController::isGarden);
    EXPECT_FALSE(EnemyAIController::isHouse);
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    EXPECT_EQ(agent->speed, kWalkSpeed);
    // The fixture assigns none of these three; the controller fills them in itself.
    EXPECT_EQ(ai->navMeshAgent.get(), agent);
    EXPECT_EQ(ai->_animator.get(), anim);
    EXPECT_EQ(ai->playerTransform.get(), player);
    EXPECT_EQ(ai->mystate, State::Patrol);

    SceneObject* garden = marker(world, "GardenPoint", {8, 0, -8});
    // One point in each list makes the random draw predictable. The lists are filled after
    // creation, which works because they are not read until a tick.
    ai->pointsGarden = {garden};
    ai->points = {marker(world, "HousePoint", {-8, 0, -8})};
    // 19.9 s is just short of the first tick and 20.1 s just past it. The later steps reach 39.9 s
    // and 40.1 s, on either side of the second.
    world.runGameSeconds(19.9);
    EXPECT_FALSE(agent->hasPath()) << "no destination before the first tick";
    EXPECT_LT(glm::length(flat(friendObject->transform().position() - kFriendStart)), 0.01f);
    world.runGameSeconds(0.2);
    EXPECT_EQ(ai->point.get(), garden);
    EXPECT_LT(glm::length(flat(agent->destination() - Vec3(8, 0, -8))), 0.05f);
    // And every 20 seconds after, in the phase of the start.
    ai->point = nullptr;
    world.runGameSeconds(19.8);
    EXPECT_EQ(ai->point.get(), nullptr);
    world.runGameSeconds(0.2);
    EXPECT_EQ(ai->point.get(), garden);
    EXPECT_EQ(agent->speed, kPatrolSpeed);
}

TEST_F(EnemyAITest, PatrolPointsComeFromTheAreaInForceAndTheGardenWinsWhenBothAre) {
    start({0, 0.9f, -14});
    SceneObject* house = marker(world, "HousePoint", {-8, 0, -8});
    SceneObject* garden = marker(world, "GardenPoint", {8, 0, -8});
    SceneObject* earlier = marker(world, "Earlier", {0, 0, 8});
    ai->points = {house};
    ai->pointsGarden = {garden};
    struct Case {
        bool house, garden;
        SceneObject* expected;
    };
    // With neither area in force Disc leaves the point alone, which is why the last row expects
    // the earlier one. It is put back before each row so that a draw from the row before cannot
    // pass for a new one.
    const Case cases[] = {{true, false, house}, {false, true, garden}, {true, true, garden}, {false, false, earlier}};
    for (const Case& c : cases) {
        ai->point = earlier;
        EnemyAIController::isHouse = c.house;
        EnemyAIController::isGarden = c.garden;
        ai->Disc();
        EXPECT_EQ(ai->point.get(), c.expected) << "house " << c.house << ", garden " << c.garden;
    }
    // Every point of the area is drawn, and nothing else.
    SceneObject* second = marker(world, "HousePoint2", {-8, 0, 8});
    ai->points = {house, second};
    EnemyAIController::isHouse = true;
    EnemyAIController::isGarden = false;
    int drawn[2] = {0, 0};
    // About 100 draws are expected for each point; fewer than 51 would mean a lopsided draw rather
    // than bad luck.
    for (int i = 0; i < 200; ++i) {
        ai->Disc();
        ASSERT_TRUE(ai->point.get() == house || ai->point.get() == second);
        // The comparison serves as the index: 0 counts the first house point, 1 the second.
        ++drawn[ai->point.get() == second];
    }
    EXPECT_GT(drawn[0], 50);
    EXPECT_GT(drawn[1], 50);
}

TEST_F(EnemyAITest, PatrolTicksDoNothingDuringAChase) {
    start({0, 0.9f, 4});
    ai->pointsGarden = {marker(world, "GardenPoint", {8, 0, -8})};
    lookAndAct();
    ASSERT_EQ(ai->mystate, State::Chase);
    // Called directly instead of waiting 20 seconds. The garden is in force and has a point, so
    // only the chase can keep it from being drawn.
    ai->PATROL();
    EXPECT_EQ(ai->point.get(), nullptr) << "no patrol point is drawn while he chases";
    EXPECT_LT(glm::length(flat(agent->destination() - Vec3(0, 0, 4))), 0.05f);
}

TEST_F(EnemyAITest, AChaseSummonsOneMimicAtItsStartAndANewOneOnlyAfterTheOldIsGone) {
    start({0, 0.9f, 2});
    lookAndAct();
    ASSERT_EQ(ai->mystate, State::Chase);
    EXPECT_TRUE(ai->playMusic);
    ASSERT_EQ(mimics(), 1);
    EXPECT_LT(glm::length(world.findByTag("Mimic")->transform().position() - Vec3(10, 0, 10)), 0.001f);
    EXPECT_EQ(agent->speed, kSceneChaseSpeed);

    // Lost and seen again while the mimic is still about: no second one.
    movePlayer({0, 0.9f, -14});
    lookAndAct();
    EXPECT_EQ(ai->mystate, State::Patrol);
    EXPECT_FALSE(ai->playMusic);
    EXPECT_EQ(agent->speed, kPatrolSpeed);
    // Placed relative to him, because he has walked some way by now; 3 m along +z is straight
    // ahead.
    movePlayer(friendObject->transform().position() + Vec3(0, 0.9f, 3));
    lookAndAct();
    EXPECT_EQ(ai->mystate, State::Chase);
    EXPECT_EQ(mimics(), 1);

    // Gone, then a new chase: a new mimic.
    world.remove(world.findByTag("Mimic"));
    // The chase is still running here, so nothing replaces the mimic. The player must first be
    // lost and then seen again before the controller reaches the start of a chase.
    lookAndAct();
    EXPECT_EQ(mimics(), 0) << "only the start of a chase summons one";
    movePlayer(friendObject->transform().position() + Vec3(0, 0.9f, -14));
    lookAndAct();
    movePlayer(friendObject->transform().position() + Vec3(0, 0.9f, 3));
    lookAndAct();
    EXPECT_EQ(ai->mystate, State::Chase);
    EXPECT_EQ(mimics(), 1);
}

TEST_F(EnemyAITest, WhileThePlayerHidesNothingChangesAndAChaseFollowsThePlayer) {
    start({0, 0.9f, 2});
    lookAndAct();
    ASSERT_EQ(ai->mystate, State::Chase);
    // Hiding freezes the state in both directions: the chase goes on although sight has lost the
    // player, and further down the patrol goes on although sight has found them.
    EnemyAIController::isPlayerHide = true;
    movePlayer({8, 0.9f, -12});  // behind him, out of sight
    lookAndAct();
    EXPECT_FALSE(fov->canSeePlayer);
    EXPECT_EQ(ai->mystate, State::Chase);
    EXPECT_LT(glm::length(agent->destination() - Vec3(8, 0, -12)), 0.6f) << "he still follows the player";

    // And a patrol does not turn into a chase.
    EnemyAIController::isPlayerHide = false;
    lookAndAct();
    ASSERT_EQ(ai->mystate, State::Patrol);
    EnemyAIController::isPlayerHide = true;
    // At the patrol's 1.5 m/s he covers only 0.35 m in the 14 frames, so a player 2 m ahead is
    // still in his cone when the check runs.
    movePlayer(friendObject->transform().position() + friendObject->transform().forward() * 2.0f + Vec3(0, 0.9f, 0));
    lookAndAct();
    EXPECT_TRUE(fov->canSeePlayer);
    EXPECT_EQ(ai->mystate, State::Patrol);
}

TEST_F(EnemyAITest, TheChaseGaitFollowsTheModeAndPatrolClearsIt) {
    // The flags are the animator's own names. isDead is simply the one that normal mode raises for
    // its chase and says nothing about the friend being dead.
    struct Case {
        const char* mode;
        bool sprint, isDead, sprintExtr;
    };
    const Case cases[] = {{"easy", false, false, false},
                          {"normal", false, true, false},
                          {"hard", true, false, false},
                          {"extreme", false, false, true},
                          {"invisibilityPointion", false, false, false}};
    start({0, 0.9f, -14});
    for (const Case& c : cases) {
        // All five keys are written for every row; otherwise the "true" of the row before would
        // stay in the store and two modes would be on.
        for (const char* key : {"easy", "normal", "hard", "extreme", "invisibilityPointion"})
            prefs(world).setString(key, std::string(key) == c.mode ? "true" : "false");
        ai->Run();
        EXPECT_EQ(anim->getBool("Sprint"), c.sprint) << c.mode;
        EXPECT_EQ(anim->getBool("isDead"), c.isDead) << c.mode;
        EXPECT_EQ(anim->getBool("SprintExtr"), c.sprintExtr) << c.mode;
        ai->RunOff();
        EXPECT_FALSE(anim->getBool("Sprint") || anim->getBool("isDead") || anim->getBool("SprintExtr")) << c.mode;
    }
    // RunOff has just cleared Sprint, so a false here means that Run did not raise it.
    prefs(world).setString("hard", "True");  // flags compare exactly
    ai->Run();
    EXPECT_FALSE(anim->getBool("Sprint"));
}

TEST_F(EnemyAITest, SpeedFloatIsTheAgentsSpeedOverTheMovementSpeed) {
    start({0, 0.9f, 2});
    lookAndAct();
    // At an acceleration of 40 he reaches the chase's 5 in an eighth of a second, so half a second
    // is enough to settle, and too little to reach the player. The float then stands near 5 / 3.5
    // = 1.43: it is not limited to 1.
    frames(30);
    ASSERT_GT(glm::length(agent->velocity()), 1.0f);
    EXPECT_NEAR(anim->getFloat("Speed"), glm::length(agent->velocity()) / kWalkSpeed, 0.2f);
}

TEST_F(EnemyAITest, AWandlessFriendPraysFacingThePlayerAndWalksOnWhenHeNoLongerSeesThem) {
    start({0, 0.9f, -14});
    SceneObject* wand = world.createObject("Wand", friendObject);
    ai->wands = {wand};
    ai->CheckNoWand();
    EXPECT_FALSE(anim->getBool("noWand")) << "CheckNoWand does nothing before noWand is set";
    ai->noWand = true;
    // The body off and the friend marked dead are what a push leaves behind; CheckNoWand has to
    // undo both.
    body->setEnabled(false);
    PlayerController::isFriendDead = true;
    ai->CheckNoWand();
    EXPECT_TRUE(anim->getBool("noWand"));
    EXPECT_FALSE(wand->activeSelf());
    EXPECT_EQ(agent->speed, 1);
    EXPECT_TRUE(body->enabled());
    EXPECT_FALSE(PlayerController::isFriendDead);
    EXPECT_EQ(fov->radius, 10);

    movePlayer({0, 0.9f, 2});
    // From here sight leads to praying instead of a chase: he stays in Patrol, his agent is
    // switched off so that he stands still, and no mimic comes.
    lookAndAct();
    EXPECT_EQ(ai->mystate, State::Patrol) << "he never chases without his wand";
    EXPECT_TRUE(anim->getBool("praying"));
    EXPECT_FALSE(agent->enabled());
    EXPECT_EQ(mimics(), 0);
    movePlayer({3, 0.9f, 1});
    // One frame is enough, so he turns at once rather than by degrees. From (0, -4) to (3, 1) the
    // direction is (3, 0, 5) made unit length, with the player's height left out.
    frame();
    const Vec3 facing = friendObject->transform().forward();
    const Vec3 toPlayer = glm::normalize(Vec3(3, 0, 1) - Vec3(kFriendStart.x, 0, kFriendStart.z));
    EXPECT_GT(glm::dot(facing, toPlayer), 0.999f) << "he turns to the player about the vertical only";
    EXPECT_NEAR(facing.y, 0, 1e-4f);

    // He has turned by now, so "behind him" would depend on where he faces. This spot is 22 m
    // away, beyond his reach in any direction.
    movePlayer({20, 0.9f, -14});
    lookAndAct();
    EXPECT_FALSE(anim->getBool("praying"));
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(ai->rotateToPlayer);
}

TEST_F(EnemyAITest, DroppingTheWandLaysACopyAtItsPointAndHidesTheCarriedOnes) {
    start({0, 0.9f, -14});
    SceneObject* carried = world.createObject("Wand", friendObject);
    ai->wands = {carried};
    // The copy has a name of its own, so the search below cannot find the carried wand by mistake.
    ai->wandPrefab = std::make_shared<enemy_fixture::TaggedTemplate>("FallenWand", "Item");
    ai->wandSP = marker(world, "WandPoint", {1, 0.1f, -3});
    ai->spawnWand();
    EXPECT_FALSE(carried->activeSelf());
    SceneObject* fallen = world.findByName("FallenWand");
    ASSERT_NE(fallen, nullptr);
    EXPECT_LT(glm::length(fallen->transform().position() - Vec3(1, 0.1f, -3)), 0.001f);
}

TEST_F(EnemyAITest, CrossingALinkFiresFallingAndTheLandingFiresTheModesTrigger) {
    // Two platforms with a gap between them: the friend reaches the other one only by the link.
    world.findByName("Floor")->setActive(false);
    // The platforms end at x = -1 and x = 1 with their tops at y = 1, and each end of the link
    // lies 0.2 inside its platform's edge.
    solid("Left", {-3.5f, 0.5f, 0}, {5, 1, 6}, enemy_fixture::kGroundLayer);
    solid("Right", {3.5f, 0.5f, 0}, {5, 1, 6}, enemy_fixture::kGroundLayer);
    auto* link = world.createObject("Link")->add<OffMeshLink>();
    link->startPoint = {-1.2f, 1, 0};
    link->endPoint = {1.2f, 1, 0};
    prefs(world).setString("normal", "true");
    // The player is kept about 30 m off so that no chase replaces the destination set below.
    start({20, 0.9f, 20});
    // start puts him at z = -4, which is on neither platform, so he has to be moved before he can
    // be given a path.
    agent->warp({-3, 1, 0});
    agent->setDestination({3, 1, 0});
    bool sawFalling = false;
    // Stops at the landing's trigger, or after 600 frames, 10 seconds, if he never gets across.
    for (int i = 0; i < 600 && !anim->isTriggerSet("mimicN"); ++i) {
        // The crowd puts him on the link after the frame's own work, which sees it a frame later.
        const bool wasOnLink = agent->isOnOffMeshLink();
        frame();
        if (wasOnLink) {
            EXPECT_TRUE(ai->falling);
            sawFalling = sawFalling || anim->isTriggerSet("falling");
        }
    }
    EXPECT_TRUE(sawFalling);
    EXPECT_TRUE(anim->isTriggerSet("mimicN"));
    EXPECT_FALSE(anim->isTriggerSet("falling")) << "the landing resets it";
    EXPECT_FALSE(ai->falling);
    // The stored mode is normal, so mimicN is the only landing trigger allowed to fire.
    EXPECT_FALSE(anim->isTriggerSet("mimicEs") || anim->isTriggerSet("mimicH") || anim->isTriggerSet("mimicE"));
    EXPECT_GT(friendObject->transform().position().x, 1);
}
