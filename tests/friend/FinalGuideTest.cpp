// The final-night friend on the way to the lab: the talk, the 5-unit leash, the shot at a player
// who strays or touches him, and the doors he blasts. Real volumes, a baked mesh, and the delays
// at time scales 1, 10 and 100.
#include "friend/EndShootFriend.h"
#include "friend/FriendEndOpenDoor.h"
#include "tests/friend/FinalFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace final_fixture;
using State = EnemyAIControllerEnd::State;

namespace {

// Horizontal distance between the agent's destination and a point.
float offBy(const NavAgent& agent, Vec3 p) {
    Vec3 d = agent.destination() - p;
    return glm::length(Vec2(d.x, d.z));
}

// How nearly he faces the point across the floor: 1 when straight at it.
float facing(const SceneObject& who, Vec3 p) {
    Vec3 to = p - who.transform().position();
    to.y = 0;
    Vec3 f = who.transform().forward();
    f.y = 0;
    return glm::dot(glm::normalize(f), glm::normalize(to));
}

// A forbidden zone two metres wide, beside the way to the lab; it is given the friend once he is built.
EndShootFriend* forbiddenZone(Basement& b, Vec3 at) { return b.volume("Forbidden", at, {2, 2, 2})->add<EndShootFriend>(); }

}  // namespace

struct FinalAtScale : ::testing::TestWithParam<float> {};
INSTANTIATE_TEST_SUITE_P(TimeScales, FinalAtScale, ::testing::Values(1.0f, 10.0f, 100.0f));

TEST_P(FinalAtScale, HeTalksTwelveSecondsWithTheBasementOpeningThenLeadsToTheLab) {
    Basement b;
    b.bake();
    b.world.setTimeScale(GetParam());
    const double woke = b.world.time().time;
    b.wake();
    EnemyAIControllerEnd& ai = *b.ai;
    EXPECT_EQ(ai.state(), State::Waiting);
    EXPECT_TRUE(ai.dialog->activeSelf());
    EXPECT_FALSE(ai.magicBalls[0]->activeSelf());
    EXPECT_FALSE(ai.magicBalls[1]->activeSelf());
    EXPECT_FALSE(ai.magicBtn->activeSelf());
    EXPECT_EQ(ai.playerCam.get(), b.cam) << "the main camera's object";
    EXPECT_FALSE(b.raycast->enabled()) << "nothing can be used on the way";
    EXPECT_EQ(ai.uiElementsFade.get(), b.fade);
    EXPECT_EQ(b.basementDoor->lastPlayed(), "DoorBasementOpen");

    ASSERT_TRUE(b.until([&] { return ai.state() != State::Waiting; }, 20));
    const double talk = b.world.time().time - woke;
    EXPECT_GE(talk, EnemyAIControllerEnd::kTalkSeconds - 1e-3);
    EXPECT_LE(talk, EnemyAIControllerEnd::kTalkSeconds + b.frameGameTime() + 1e-3);
    EXPECT_EQ(ai.state(), State::Guiding);
    EXPECT_FALSE(ai.dialog->activeSelf());
    EXPECT_LT(offBy(*b.agent, kLab), 0.3f);
}

TEST_P(FinalAtScale, HeWalksOnWhileThePlayerKeepsUpAndWaitsFacingThemBeyondFiveUnits) {
    Basement b;
    b.bake();
    b.world.setTimeScale(GetParam());
    b.startGuiding();
    // The player stays behind: he walks until the leash is taut, then turns and waits.
    ASSERT_TRUE(b.until([&] { return !b.agent->enabled(); }, 10));
    const float overshoot = kFriendSpeed * b.frameGameTime() + 0.2f;
    EXPECT_GT(b.distance(), EnemyAIControllerEnd::kLeash);
    EXPECT_LT(b.distance(), EnemyAIControllerEnd::kLeash + overshoot);
    EXPECT_FALSE(b.anim->getBool("walk"));
    EXPECT_GT(facing(*b.friendObject, b.player->transform().position()), 0.99f);
    const Vec3 waited = b.friendObject->transform().position();
    b.frames(30);
    EXPECT_LT(glm::distance(b.friendObject->transform().position(), waited), 1e-4f) << "he waits";

    // The player catches up: he leads on towards the lab.
    b.player->transform().setPosition(waited + Vec3(0, 0.92f, -3));
    b.frame();
    EXPECT_TRUE(b.agent->enabled());
    EXPECT_TRUE(b.anim->getBool("walk"));
    EXPECT_TRUE(b.until([&] { return b.friendObject->transform().position().z > waited.z + 0.5f; }, 2));
    EXPECT_EQ(b.ai->state(), State::Guiding);
}

TEST(FinalGuide, AtExactlyFiveUnitsHeNeitherStartsNorStops) {
    for (bool walking : {true, false}) {
        SCOPED_TRACE(walking ? "walking" : "waiting");
        Basement b;
        b.bake();
        b.startGuiding();
        b.pc->setEnabled(false);  // the player's position stays exactly where it is put
        b.putPlayer(b.friendObject->transform().position() + Vec3(0, 0, walking ? -3.0f : -7.0f));
        b.frame();
        ASSERT_EQ(b.agent->enabled(), walking);
        // Positions of whole units, so that the distance is 5 exactly (3, 4, 5).
        b.friendObject->transform().setPosition({0, 0, 6});
        b.player->transform().setPosition({3, 0, 2});
        b.frame();
        EXPECT_EQ(b.agent->enabled(), walking);
        EXPECT_EQ(b.anim->getBool("walk"), walking);
    }
}

TEST_P(FinalAtScale, APlayerWhoStraysIsFrozenHuntedAndShotAndTheGameOverPanelFollows) {
    Basement b;
    EndShootFriend* zone = forbiddenZone(b, {4, 1, 3});
    b.bake();
    zone->enemyAI = b.ai;
    b.world.setTimeScale(GetParam());
    b.startGuiding();
    const Vec3 strayedTo{4, 0.92f, 3};
    b.player->transform().setPosition(strayedTo);
    EnemyAIControllerEnd& ai = *b.ai;
    ASSERT_TRUE(b.until([&] { return ai.state() != State::Guiding; }, 1));
    ASSERT_EQ(ai.state(), State::Hunting);
    EXPECT_FALSE(b.pc->enabled());
    EXPECT_FALSE(b.look->enabled());
    EXPECT_TRUE(b.turn->enabled());
    EXPECT_EQ(b.turn->target.get(), b.head) << "the view locks on his head";
    EXPECT_EQ(b.fade->state(), UIElementsFade::State::Hiding);
    EXPECT_TRUE(b.agent->enabled());
    EXPECT_TRUE(b.anim->getBool("walk"));
    EXPECT_LT(offBy(*b.agent, strayedTo), 0.3f);

    // He walks to where they stood and fires only once within 2 units.
    ASSERT_TRUE(b.until([&] { return ai.isPlayerDead; }, 10));
    EXPECT_LT(b.distance(), EnemyAIControllerEnd::kShotReach);
    EXPECT_TRUE(b.anim->isTriggerSet("shoot"));
    EXPECT_FALSE(b.agent->enabled());
    EXPECT_FALSE(ai.isPlayerLose);
    EXPECT_EQ(ai.state(), State::Shot);
    EXPECT_GT(facing(*b.friendObject, strayedTo), 0.99f);

    // The shot's animation event: the view drops away from him and the game-over panel follows.
    const Vec3 eye = b.cam->transform().position();
    const Vec3 back = -b.friendObject->transform().forward();
    const double shot = b.world.time().time;
    ai.shootCam();
    EXPECT_TRUE(ai.blood->activeSelf());
    EXPECT_FALSE(b.rig->enabled());
    EXPECT_FALSE(b.turn->enabled());
    EXPECT_FALSE(b.camBody->isKinematic);
    EXPECT_TRUE(b.camBody->useGravity);
    EXPECT_FALSE(b.anim->getBool("walk"));
    ASSERT_TRUE(b.until([&] { return ai.deadPanel->activeSelf(); }, 10));
    const double panel = b.world.time().time - shot;
    EXPECT_GE(panel, EnemyAIControllerEnd::kDeadPanelDelay - 1e-3);
    EXPECT_LE(panel, EnemyAIControllerEnd::kDeadPanelDelay + b.frameGameTime() + 1e-3);
    const Vec3 moved = b.cam->transform().position() - eye;
    EXPECT_LT(moved.y, -0.5f) << "the camera fell";
    EXPECT_GT(glm::dot(Vec3(moved.x, 0, moved.z), Vec3(back.x, 0, back.z)), 0.0f) << "away from his gun";
}

TEST(FinalGuide, TheHuntHeadsForWhereThePlayerStoodNotWhereTheyAreNow) {
    Basement b;
    EndShootFriend* zone = forbiddenZone(b, {4, 1, 3});
    b.bake();
    zone->enemyAI = b.ai;
    b.startGuiding();
    b.putPlayer({4, 0.92f, 3});
    ASSERT_EQ(b.ai->state(), State::Hunting);
    b.player->transform().setPosition({-6, 0.92f, 10});
    b.frames(5);
    EXPECT_LT(offBy(*b.agent, {4, 0.92f, 3}), 0.3f);
}

TEST(FinalGuide, TouchingHimOnTheWayIsTheSameAsStraying) {
    Basement b;
    b.bake();
    b.startGuiding();
    b.frames(10);
    const Vec3 at = b.friendObject->transform().position();
    b.putPlayer(at + Vec3(0.5f, 0.92f, 0.3f));
    // Already within 2 units: the hunt ends in the shot at once.
    EXPECT_TRUE(b.ai->isPlayerDead);
    EXPECT_TRUE(b.anim->isTriggerSet("shoot"));
    EXPECT_FALSE(b.pc->enabled());
    EXPECT_EQ(b.turn->target.get(), b.head);
}

TEST(FinalGuide, AShotDuringTheTalkStillSeesTheTalksEndButTheHuntGoesOnToTheShot) {
    Basement b;
    EndShootFriend* zone = forbiddenZone(b, {14, 1, -14});
    b.bake();
    zone->enemyAI = b.ai;
    b.wake();
    b.seconds(EnemyAIControllerEnd::kTalkSeconds - 1);
    const Vec3 strayedTo{14, 0.92f, -14};
    b.putPlayer(strayedTo);
    ASSERT_EQ(b.ai->state(), State::Hunting);
    b.seconds(1.1);
    // The talk's end turns guiding on again without changing where he heads.
    EXPECT_TRUE(b.ai->isPlayerBet);
    EXPECT_FALSE(b.ai->dialog->activeSelf());
    EXPECT_LT(offBy(*b.agent, strayedTo), 0.3f);
    ASSERT_GT(b.distance(), EnemyAIControllerEnd::kLeash) << "the leash would hold him here";
    // He does not wait for a player who cannot move: he walks on and shoots.
    ASSERT_TRUE(b.until([&] { return b.ai->isPlayerDead; }, 10));
    EXPECT_LT(b.distance(), EnemyAIControllerEnd::kShotReach);
    // And stays where he shot, though guiding is still on.
    const Vec3 at = b.friendObject->transform().position();
    b.seconds(2);
    EXPECT_LT(glm::distance(b.friendObject->transform().position(), at), 1e-3f);
    EXPECT_FALSE(b.agent->enabled());
}

TEST(FinalGuide, TheShotAnimationOfADoorBlastDropsNoCamera) {
    Basement b;
    b.bake();
    b.startGuiding();
    b.ai->openDoor();
    b.ai->shootCam();
    b.seconds(EnemyAIControllerEnd::kDeadPanelDelay + 1);
    EXPECT_FALSE(b.ai->blood->activeSelf());
    EXPECT_TRUE(b.camBody->isKinematic);
    EXPECT_FALSE(b.ai->deadPanel->activeSelf());
    EXPECT_TRUE(b.rig->enabled());
}

// The player keeps 3 units behind him each frame while the game time runs.
void follow(Basement& b, double seconds) {
    const double end = b.world.time().time + seconds;
    while (b.world.time().time < end) {
        b.player->transform().setPosition(b.friendObject->transform().position() + Vec3(0, 0.92f, -3));
        b.frame();
    }
}

TEST(FinalGuide, AShutDoorOnTheWayIsBlastedOnceAndHeLeadsOnASecondLater) {
    struct Case {
        const char* name;
        float doorTurn;  // degrees about y of the door's point
        bool blasted;
    };
    // Time scale 100 is left out: a stride of several metres per frame crosses a 1-metre volume
    // unseen, and only the opening runs that fast.
    for (float scale : {1.0f, 10.0f})
    for (const Case& c : {Case{"shut", 0, true}, Case{"standing open", 90, false}, Case{"ajar", 0.01f, false}}) {
        SCOPED_TRACE(std::string(c.name) + " at time scale " + std::to_string(int(scale)));
        Basement b;
        SceneObject* doorway = b.volume("DoorVolume", {0, 1, 8}, {4, 2, 1});
        auto* blast = doorway->add<FriendEndOpenDoor>();
        blast->point = b.world.createObject("DoorPoint");
        blast->point->transform().setLocalEulerAngles({0, c.doorTurn, 0});
        blast->door = b.world.createObject("Door");
        blast->door2 = b.world.createObject("BrokenDoor");
        blast->door2->setActive(false);
        b.bake();
        b.world.setTimeScale(scale);
        b.startGuiding();

        Ref<SceneObject> door = blast->door;
        Ref<SceneObject> volume = doorway;
        const bool stopped = b.until(
            [&] {
                b.player->transform().setPosition(b.friendObject->transform().position() + Vec3(0, 0.92f, -3));
                return b.ai->state() == State::AtDoor;
            },
            5);
        EXPECT_EQ(stopped, c.blasted);
        if (!c.blasted) {
            follow(b, 2);
            EXPECT_GT(b.friendObject->transform().position().z, 10.0f) << "he walked through";
            EXPECT_TRUE(door);
            EXPECT_TRUE(volume);
            EXPECT_FALSE(b.anim->isTriggerSet("shoot"));
            continue;
        }
        EXPECT_TRUE(b.anim->isTriggerSet("shoot"));
        EXPECT_FALSE(b.agent->enabled());
        EXPECT_FALSE(b.ai->isPlayerBet);
        EXPECT_EQ(blast->enm.get(), b.friendObject);
        const float stoppedAt = b.friendObject->transform().position().z;
        follow(b, FriendEndOpenDoor::kBlastSeconds + 0.05);
        EXPECT_TRUE(blast->door2->activeSelf());
        EXPECT_FALSE(door);
        EXPECT_FALSE(b.ai->isPlayerBet) << "still recovering";
        EXPECT_NEAR(b.friendObject->transform().position().z, stoppedAt, 1e-3f);
        follow(b, FriendEndOpenDoor::kRecoverSeconds);
        EXPECT_FALSE(volume) << "each door acts once";
        follow(b, 1);
        EXPECT_EQ(b.ai->state(), State::Guiding);
        EXPECT_GT(b.friendObject->transform().position().z, stoppedAt + 1);
    }
}

TEST(FinalGuide, APlayerInADoorVolumeBlastsNothing) {
    Basement b;
    SceneObject* doorway = b.volume("DoorVolume", {0, 1, -6}, {4, 2, 1});
    auto* blast = doorway->add<FriendEndOpenDoor>();
    blast->point = b.world.createObject("DoorPoint");
    blast->door = b.world.createObject("Door");
    b.bake();
    b.startGuiding();
    b.putPlayer({0, 0.92f, -6});
    b.seconds(2);
    EXPECT_TRUE(blast->door);
    EXPECT_FALSE(blast->enm);
}
