/*
 * Exercises the volume in front of a door that stops the friend, waits as long as the stored game
 * mode says, then opens the door, or rattles it for three seconds first if it is locked. DoorScene
 * holds the whole scene, and build() must come first because the pointers are null until then.
 * After that friendArrives() puts the friend into the volume, game time runs, and the test reads
 * the animator triggers, the agent and the volume's state. Tests that loop over the modes make a
 * new DoorScene for each pass, so nothing carries over.
 */
#include "friend/DoorOpenFriend.h"

#include "friend/EnemyAIController.h"
#include "inventory/LockedDoor.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// The static local is filled on the first call and the same pointer is returned afterwards. That
// lets a test compare a played clip with silence() by identity.
std::shared_ptr<const AudioClip> silence() {
    static auto c = [] {
        auto a = std::make_shared<AudioClip>();
        a->samples.assign(44100, 0.0f);
        return a;
    }();
    return c;
}

// The door volume is 2 units wide around the origin, so it reaches from x = -1 to 1. At x = 10 the
// friend is well clear of it, and at 0 he is in its middle.
constexpr Vec3 kFriendAway{10, 0.9f, 0};
constexpr Vec3 kFriendAtDoor{0, 0.9f, 0};

// A door with its pivot (state machine, rattle), its leaf and the volume in front of it, and the
// friend with his body, agent and controller, walked into the volume by placing him.
struct DoorScene {
    World world{1};
    SceneObject* friendObject = nullptr;
    NavAgent* agent = nullptr;
    EnemyAIController* ai = nullptr;
    SceneObject* patrolPoint = nullptr;
    SceneObject* pivot = nullptr;
    SceneObject* leaf = nullptr;
    Animator* doorAnim = nullptr;
    AudioSource* rattle = nullptr;
    AudioSource* volumeSound = nullptr;
    DoorOpenFriend* doorVolume = nullptr;
    LockedDoor* lock = nullptr;

    // The mode is the name of a preference that is set to "true"; an empty name stores nothing.
    // With locked set, the pivot also gets a LockedDoor, and without it the lock pointer stays
    // null.
    void build(const std::string& mode, bool locked = false) {
        // Stored before the objects are created, so a component that reads the preferences on
        // creation already finds the mode.
        if (!mode.empty()) prefs(world).setString(mode, "true");
        auto batch = world.deferCreation();
        friendObject = world.createObject("Friend");
        friendObject->setTag("AI");
        friendObject->transform().setPosition(kFriendAway);
        friendObject->add<CapsuleCollider>()->height = 1.8f;
        agent = friendObject->add<NavAgent>();
        patrolPoint = world.createObject("GardenPoint");
        patrolPoint->transform().setPosition({-20, 0, 0});
        ai = friendObject->add<EnemyAIController>();
        ai->setEnabled(false);  // his own patrol and sight stay out of these tests
        ai->pointsGarden = {patrolPoint};
        pivot = world.createObject("DoorPivot");
        doorAnim = pivot->add<Animator>();
        rattle = pivot->add<AudioSource>();
        rattle->clip = silence();
        leaf = world.createObject("Leaf", pivot);
        // The leaf gets this tag with or without a lock. The LockedDoor on the pivot is what makes
        // a scene a locked one.
        leaf->setTag("DoorLookWithKey");
        if (locked) lock = pivot->add<LockedDoor>();
        SceneObject* v = world.createObject("DoorVolume");
        v->transform().setPosition({0, 1, 0});
        auto* box = v->add<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        volumeSound = v->add<AudioSource>();
        doorVolume = v->add<DoorOpenFriend>();
        doorVolume->doorPoint = pivot;
        doorVolume->door = leaf;
        doorVolume->audioSourceOpen = silence();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(Time::kFixedStep);
    }
    // The first step runs with the friend still where he was, so placing him at the door
    // afterwards counts as an entry. He must be outside the volume when this is called.
    void friendArrives() {
        steps(1);
        friendObject->transform().setPosition(kFriendAtDoor);
        steps(1);
    }
    // Goes by the animator's trigger and not by the pivot's rotation, which some tests set
    // themselves to pose the door.
    bool opened() const { return doorAnim->isTriggerSet("open"); }
};

// Inherits the scene so that tests can use its members directly. GoogleTest makes a new object for
// each test, but build() is still left to the test.
struct DoorTest : ::testing::Test, DoorScene {};

// A mode's preference name and the game seconds the friend is expected to stand at the door before
// it opens or starts to rattle.
struct ModeWait {
    const char* mode;
    float seconds;
};
constexpr ModeWait kWaits[] = {
    {"easy", 3}, {"normal", 2}, {"hard", 1}, {"extreme", 0.2f}, {"invisibilityPointion", 3}};

}  // namespace

TEST_F(DoorTest, TheVolumeFindsTheFriendAndItsDoorsPartsWhenCreated) {
    build("normal");
    EXPECT_EQ(doorVolume->friend_.get(), friendObject);
    EXPECT_EQ(doorVolume->animator.get(), doorAnim);
    EXPECT_EQ(doorVolume->audioSource.get(), volumeSound);
}

TEST(DoorOpenFriendTest, AtAShutDoorTheFriendStopsForTheModesWaitThenOpensItAndWalksOn) {
    for (const auto& w : kWaits) {
        SCOPED_TRACE(w.mode);
        DoorScene t;
        t.build(w.mode);
        t.friendArrives();
        EXPECT_FALSE(t.agent->enabled()) << "stopped at the door";
        EXPECT_EQ(t.doorVolume->state(), DoorOpenFriend::State::Opening);
        // The wait is bracketed from both sides. For "hard", with 1 second, nothing may have
        // happened at 0.9 and the door must be open at 1.05; for "extreme" the two checks fall at
        // 0.1 and 0.25.
        t.world.runGameSeconds(w.seconds - 0.1);
        EXPECT_FALSE(t.opened());
        EXPECT_FALSE(t.agent->enabled());
        t.world.runGameSeconds(0.15);
        EXPECT_TRUE(t.opened());
        EXPECT_TRUE(t.agent->enabled()) << "released";
        EXPECT_EQ(t.doorVolume->state(), DoorOpenFriend::State::Open);
        EXPECT_FALSE(t.doorAnim->isTriggerSet("LockAnim"));
        ASSERT_FALSE(t.volumeSound->oneShots().empty()) << "the opening sound";
        EXPECT_EQ(t.volumeSound->oneShots().back().clip, silence());
    }
}

TEST_F(DoorTest, OpeningTheDoorSendsAPatrollingFriendToAPatrolPoint) {
    build("hard");
    friendArrives();
    // The controller is disabled and has no target yet, so a point found after the wait must come
    // from the door opening. Only one garden point exists, which leaves no doubt about which one
    // is chosen.
    ASSERT_EQ(ai->point.get(), nullptr);
    world.runGameSeconds(1.1);
    ASSERT_TRUE(opened());
    EXPECT_EQ(ai->point.get(), patrolPoint);
}

TEST_F(DoorTest, ADoorStandingOpenDoesNotStopTheFriend) {
    build("extreme");
    pivot->transform().setLocalEulerAngles({0, 90, 0});
    friendArrives();
    world.runGameSeconds(1);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(opened());
    // The state tells what the volume has done and not how the door stands: it never opened this
    // one, so it still reads Closed.
    EXPECT_EQ(doorVolume->state(), DoorOpenFriend::State::Closed);
}

TEST_F(DoorTest, ADoorWhoseShutPoseIsTurnedIsShutWhenItsRotationMatchesExactly) {
    build("extreme");
    pivot->transform().setLocalEulerAngles({0, 180, 0});
    doorVolume->isntMainDoor = true;
    // The value is the y component of the rotation, not an angle in degrees: for a half turn about
    // Y it is sin(90°), about 1. It is read back from the transform because the match is exact and
    // a typed number could differ in the last digits.
    doorVolume->isntMainDoorFloat = pivot->transform().localRotation().y;
    friendArrives();
    EXPECT_FALSE(agent->enabled());
    world.runGameSeconds(0.3);
    EXPECT_TRUE(opened());
    EXPECT_TRUE(agent->enabled());
}

TEST_F(DoorTest, ATurnedDoorAtTheZeroRotationCountsAsOpen) {
    build("extreme");
    doorVolume->isntMainDoor = true;
    // The pivot is left unturned, so its y component is 0 and does not match 1. The same pose
    // counts as shut for a door without isntMainDoor.
    doorVolume->isntMainDoorFloat = 1;
    friendArrives();
    world.runGameSeconds(0.3);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(opened());
}

TEST_F(DoorTest, OnlyTheFriendIsStoppedByTheDoor) {
    build("extreme");
    SceneObject* player = world.createObject("Player");
    player->setTag("Player");
    player->transform().setPosition(kFriendAway + Vec3(0, 0, 5));
    player->add<BoxCollider>()->size = Vec3(0.5f);
    steps(1);
    player->transform().setPosition(kFriendAtDoor);
    // Longer than the 0.2 second wait of "extreme", so a volume that reacted to the player would
    // have opened the door by now.
    world.runGameSeconds(0.5);
    EXPECT_FALSE(opened());
    EXPECT_TRUE(agent->enabled());
}

TEST(DoorOpenFriendTest, AtAStillLockedDoorTheFriendWaitsRattlesItForThreeSecondsAndStaysStopped) {
    for (const auto& w : kWaits) {
        SCOPED_TRACE(w.mode);
        DoorScene t;
        t.build(w.mode, true);
        t.friendArrives();
        EXPECT_FALSE(t.agent->enabled());
        t.world.runGameSeconds(w.seconds - 0.1);
        EXPECT_FALSE(t.doorAnim->isTriggerSet("LockAnim"));
        EXPECT_FALSE(t.rattle->isPlaying());
        t.world.runGameSeconds(0.15);
        EXPECT_TRUE(t.doorAnim->isTriggerSet("LockAnim"));
        EXPECT_TRUE(t.rattle->isPlaying());
        EXPECT_EQ(t.doorVolume->state(), DoorOpenFriend::State::Unlocking);
        EXPECT_FALSE(t.agent->enabled());
        // With "extreme" the rattle starts at 0.2 seconds and should end at 3.2. The checks fall
        // at 3.05, when the door is still shut, and at 3.35, when it has opened.
        t.world.runGameSeconds(2.8);
        EXPECT_FALSE(t.opened());
        EXPECT_EQ(t.leaf->tag(), "DoorLookWithKey");
        t.world.runGameSeconds(0.3);
        EXPECT_TRUE(t.opened());
        EXPECT_EQ(t.leaf->tag(), "Door") << "the player opens it like any door from now on";
        EXPECT_FALSE(t.agent->enabled()) << "he stays where he is until something else releases him";
        EXPECT_FALSE(t.lock->enabled()) << "no longer locked";
        EXPECT_EQ(t.doorVolume->state(), DoorOpenFriend::State::Open);
    }
}

TEST_F(DoorTest, ALockedDoorThePlayerHasUnlockedDoesNotStopTheFriend) {
    build("easy", true);
    lock->setEnabled(false);
    friendArrives();
    // Longer than the 3 second wait of "easy", so a rattle or an opening would have shown by now.
    world.runGameSeconds(4);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(doorAnim->isTriggerSet("LockAnim"));
    EXPECT_FALSE(opened());
}

TEST_F(DoorTest, AFriendComingBackToADoorHeUnlockedIsNotStoppedAgain) {
    build("extreme", true);
    friendArrives();
    // Covers the 0.2 second wait and the three seconds of rattling.
    world.runGameSeconds(3.5);
    ASSERT_EQ(leaf->tag(), "Door");
    // Unlocking a door leaves the agent disabled, so the test has to release him before the second
    // visit.
    agent->setEnabled(true);  // the next night
    // The trigger is still set from the first visit and would make the last check fail if it were
    // not reset.
    doorAnim->resetTrigger("LockAnim");
    // friendArrives() steps once with him out here, so the volume sees him leave before he comes
    // in again.
    friendObject->transform().setPosition(kFriendAway);
    friendArrives();
    world.runGameSeconds(3.5);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(doorAnim->isTriggerSet("LockAnim"));
}

TEST_F(DoorTest, WithNoModeStoredTheFriendStillOpensTheDoor) {
    build("");
    friendArrives();
    EXPECT_FALSE(agent->enabled());
    // Just past the longest wait in the table. The test sets no lower limit, only that he is
    // released by this time.
    world.runGameSeconds(3.1);
    EXPECT_TRUE(opened());
    EXPECT_TRUE(agent->enabled());
}
