/*
 * Drives a player controller through a small physics world and checks where it ends up, which
 * animator parameters it sets and what its fields hold. The PlayerTest fixture builds the floor,
 * player, camera rig and stick; a test then holds the stick, steps frames and measures. Tests that
 * need other ground clear the world, place their own boxes and call SetUp again, which replaces
 * the fixture's pointers. Tests without the fixture check ground projection, the choice of
 * footstep clip and the registered names. Some flags are static and outlive a World, so they must
 * not be left set.
 */
#include "player/FootstepPlayerCheck.h"
#include "player/PlayerController.h"

#include "friend/EnemyAIController.h"
#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsBody.h"
#include "tests/kit/TestKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// A floor, a player with its capsule, camera rig and stick, stepped in whole frames of 1/60 s.
struct PlayerTest : ::testing::Test {
    // The pointers below aim at objects made in this world. After world.clear() they are stale
    // until SetUp assigns them again.
    World world{1};
    SceneObject* player = nullptr;
    PlayerController* pc = nullptr;
    CharacterMover* mover = nullptr;
    Animator* pivot = nullptr;
    Animator* cameraAnim = nullptr;

    // The position is the box's centre, so its top lies half its height above pos.y: the floor at
    // -0.5 with height 1 has its top at 0.
    SceneObject* box(const char* name, Vec3 pos, Vec3 size) {
        auto* o = world.createObject(name);
        o->transform().setPosition(pos);
        o->add<BoxCollider>()->size = size;
        return o;
    }

    void SetUp() override {
        box("Floor", {0, -0.5f, 0}, {60, 1, 60});
        // Held until SetUp returns, so the references assigned to the controller at the end are in
        // place before the batch closes.
        auto batch = world.deferCreation();
        auto* stick = world.createObject("Stick");
        auto* joystick = stick->add<Joystick>();
        // Half of the 1.8 capsule is 0.9, so the player starts 0.02 above the floor. Most
        // measurements therefore come after a few settling frames.
        testkit::Player p = testkit::player(world, {0, 0.92f, 0});
        player = p.object;
        mover = p.mover;
        pc = p.controller;
        player->add<AudioSource>();
        auto* pivotObject = world.createObject("Pivot", player);
        pivotObject->transform().setLocalPosition({0, 0.8f, 0});
        pivot = pivotObject->add<Animator>();
        auto* cam = world.createObject("Camera", pivotObject);
        cam->setTag("MainCamera");
        cam->add<Camera>();
        cameraAnim = cam->add<Animator>();
        pc->joystick = joystick;
        pc->joystickGm = stick;
        pc->cameraPivot = pivot;
        pc->cameraAnim = cameraAnim;
        pc->camRC = cam;
    }

    // The axes stay as set through later frames until the next call; hold(0, 0) lets the stick go.
    void hold(float h, float v) { input(world).setScriptedAxes(h, v); }
    void frames(int n) { world.runFrames(n); }
    Vec3 position() const { return player->transform().position(); }
};

}  // namespace

// The stick's direction is scaled to length 1 before the speed is applied, so a push of 0.2 gives
// m_Input a length of 1 and covers 4.5 units in one second.
TEST_F(PlayerTest, HoldingTheStickSlightlyForwardWalksAtTheFullWalkSpeed) {
    frames(5);
    Vec3 start = position();
    hold(0, 0.2f);
    world.runGameSeconds(1.0);
    Vec3 end = position();
    EXPECT_NEAR(end.z - start.z, 4.5f, 0.1f);
    EXPECT_NEAR(end.x - start.x, 0.0f, 1e-3f);
    EXPECT_TRUE(cameraAnim->getBool("walk1"));
    EXPECT_FLOAT_EQ(glm::length(pc->m_Input), 1.0f);
}

TEST_F(PlayerTest, ReleasingTheStickStopsAtTheNextPhysicsStepAndTheWalkNextFrame) {
    hold(1, 0);
    frames(30);
    hold(0, 0);
    world.step(Time::kFixedStep);  // one frame, one physics step
    // The horizontal direction is worked out afresh from the stick, with no gliding to a halt, so
    // exact zero is expected after a single step.
    EXPECT_EQ(pc->m_MoveDir.x, 0.0f);
    EXPECT_EQ(pc->m_MoveDir.z, 0.0f);
    EXPECT_NEAR(mover->velocity().x, 0.0f, 1e-4f);
    EXPECT_FALSE(cameraAnim->getBool("walk1"));
    Vec3 p = position();
    frames(10);
    EXPECT_NEAR(position().x, p.x, 1e-4f);
}

// Crouch is a toggle, and the speed it picks depends on both the new stance and IsmimicAtt: 2 or
// 4.5 normally, 1 or 1.5 during the attack. Each case ends standing, so the next one starts from
// the same stance.
TEST_F(PlayerTest, CrouchSetsSpeedAndHeightAndStandingRestoresThem) {
    struct Case {
        bool mimicAttack;
        float crouched, standing;
    };
    for (Case c : {Case{false, 2.0f, 4.5f}, Case{true, 1.0f, 1.5f}}) {
        SCOPED_TRACE(c.mimicAttack ? "during the mimic's attack" : "normally");
        pc->IsmimicAtt = c.mimicAttack;
        pc->Crouch();
        EXPECT_TRUE(pc->isCrouch);
        EXPECT_TRUE(pivot->getBool("crouch"));
        EXPECT_EQ(pc->m_WalkSpeed, c.crouched);
        // With height 0 only the radius keeps the capsule off the ground, which is why a crouched
        // player's centre comes to rest near 0.4 instead of 0.9.
        EXPECT_EQ(mover->height, 0.0f);
        pc->Crouch();
        EXPECT_FALSE(pc->isCrouch);
        EXPECT_FALSE(pivot->getBool("crouch"));
        EXPECT_EQ(pc->m_WalkSpeed, c.standing);
        EXPECT_EQ(mover->height, 1.8f);
    }
}

// Crouch does its work inside the call, so it needs no update from the controller. Moving does
// need one: thirty frames with the stick held leave z where it was.
TEST_F(PlayerTest, CrouchWorksWhileTheControllerIsDisabledAndTheDisabledPlayerStands) {
    frames(3);
    pc->setEnabled(false);
    pc->Crouch();
    EXPECT_EQ(pc->m_WalkSpeed, 2.0f);
    hold(0, 1);
    Vec3 p = position();
    frames(30);
    EXPECT_NEAR(position().z, p.z, 1e-4f);
}

TEST_F(PlayerTest, CrouchedPlayerWalksAtTwoAndFitsTheSmallerCapsule) {
    frames(3);
    pc->Crouch();
    frames(30);  // the capsule shrinks about its centre and drops to the floor
    EXPECT_NEAR(position().y, 0.4f, 0.05f);
    // Measured only after the drop to the lower resting height, so the second of walking starts
    // from the ground at the crouched speed of 2.
    float z = position().z;
    hold(0, 1);
    world.runGameSeconds(1.0);
    EXPECT_NEAR(position().z - z, 2.0f, 0.1f);
    pc->Crouch();
    frames(5);
    EXPECT_NEAR(position().y, 0.9f, 0.05f);
}

TEST_F(PlayerTest, WalkingOffALedgeFallsFasterEachStepAndLandsOnTheGroundBelow) {
    // The framework has already run SetUp once. That world is dropped so the ledge, whose top is
    // at 0 and ends at z = 1, and the yard, whose top is at -10, take the place of the ordinary
    // floor.
    world.clear();
    box("Ledge", {0, -0.5f, 0}, {2, 1, 2});
    box("Yard", {0, -10.5f, 0}, {60, 1, 60});
    SetUp();
    // SetUp has just made the wide floor again at the ledge's height. Left active, it would carry
    // the player past the edge and there would be no fall.
    world.findByName("Floor")->setActive(false);
    frames(5);
    ASSERT_TRUE(mover->isGrounded());
    hold(0, 1);
    std::vector<float> fall;
    for (int i = 0; i < 200 && fall.size() < 200; ++i) {
        world.step(Time::kFixedStep);
        // Records the vertical speed for each step in the air and stops at the first grounded step
        // after that. Grounded steps before the edge are passed over because fall is still empty,
        // and the count of 200 ends the loop if the player never lands.
        if (!mover->isGrounded()) fall.push_back(pc->m_MoveDir.y);
        else if (!fall.empty()) break;
    }
    ASSERT_GT(fall.size(), 10u);
    for (size_t i = 1; i < fall.size(); ++i) EXPECT_LT(fall[i], fall[i - 1]) << "step " << i;
    // Each airborne step adds gravity times a multiplier of 2 times the step length, so the speeds
    // differ by a fixed amount.
    EXPECT_NEAR(fall[1] - fall[0], -9.81f * 2 * Time::kFixedStep, 1e-3f);
    EXPECT_TRUE(mover->isGrounded());
    // The landing is found by the move itself, so one more step is needed before the controller
    // acts on it and swaps the falling speed for the constant downward push.
    world.step(Time::kFixedStep);
    EXPECT_EQ(pc->m_MoveDir.y, -pc->m_StickToGroundForce);
    EXPECT_NEAR(position().y, -10 + 0.9f, 0.05f);
}

TEST_F(PlayerTest, OnASlopeTheWalkFollowsTheGroundSoLessOfItIsHorizontal) {
    world.clear();
    auto* ramp = box("Ramp", {0, -0.5f, 0}, {60, 1, 60});
    // Turning -20 degrees about x raises the far end, so walking towards +z goes uphill.
    ramp->transform().setEulerAngles({-20, 0, 0});
    SetUp();
    world.findByName("Floor")->setActive(false);
    // SetUp's height of 0.92 suits level ground. From 1.2 the capsule starts clear of the tilted
    // surface and drops onto it during the next thirty frames.
    player->transform().setPosition({0, 1.2f, 0});
    frames(30);
    ASSERT_TRUE(mover->isGrounded());
    hold(0, 1);
    frames(10);
    float y = position().y;
    frames(10);
    ASSERT_TRUE(mover->isGrounded());
    EXPECT_GT(position().y, y + 0.1f) << "the ramp rises forward";
    // The unit direction is laid along the slope before it is multiplied by 4.5, which leaves 4.5
    // x cos 20, about 4.23, for z.
    EXPECT_NEAR(pc->m_MoveDir.z, 4.5f * std::cos(glm::radians(20.0f)), 1e-3f);
    EXPECT_NEAR(pc->m_MoveDir.x, 0.0f, 1e-4f);
    // The slope's own upward part is overwritten by the constant downward push; the climb comes
    // from the mover sliding over the ramp.
    EXPECT_EQ(pc->m_MoveDir.y, -pc->m_StickToGroundForce);
}

// The direction is projected onto the plane and then scaled back to length 1. For (0, 0, 1) and
// the normal (0, 0.866, -0.5) the dot product is -0.5, the projection is (0, 0.433, 0.75) with
// length 0.866, and the result is (0, 0.5, 0.866).
TEST(PlayerControllerGround, AnyNormalButZeroLaysTheDirectionOntoItsPlane) {
    const Vec3 slope = Vec3(0, std::cos(glm::radians(30.0f)), -std::sin(glm::radians(30.0f)));
    const Vec3 up30 = Vec3(0, 0.5f, std::cos(glm::radians(30.0f)));
    struct Case {
        const char* what;
        Vec3 desired, normal, expected;
    };
    // The edge cases are about length. A normal scaled by 1e-7 still defines a plane, a zero
    // normal leaves the direction merely normalised, so 2 becomes 1, and a direction of 0.000005
    // gives zero instead of being blown up to unit length.
    const Case cases[] = {
        {"a unit normal", {0, 0, 1}, slope, up30},
        {"a very short normal", {0, 0, 1}, slope * 1e-7f, up30},
        {"a zero normal", {0, 0, 2}, {0, 0, 0}, {0, 0, 1}},
        {"level ground", {0.6f, 0, 0.8f}, {0, 1, 0}, {0.6f, 0, 0.8f}},
        {"a direction too short to have one", {0, 0, 0.000005f}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 got = PlayerController::alongGround(c.desired, c.normal);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-4f) << c.what << ", component " << i;
    }
}

TEST_F(PlayerTest, WalkingIntoALooseBoxPushesItButAKinematicBoxNeverMoves) {
    auto* loose = box("Loose", {0, 0.5f, 2}, {1, 1, 1});
    loose->add<PhysicsBody>()->mass = 1;
    auto* fixed = box("Fixed", {3, 0.5f, 2}, {1, 1, 1});
    fixed->add<PhysicsBody>()->isKinematic = true;
    frames(5);
    hold(0, 1);
    world.runGameSeconds(1.0);
    // The box's centre started at 2, so it has been pushed at least half a unit.
    EXPECT_GT(loose->transform().position().z, 2.5f);

    player->transform().setPosition({3, 0.92f, 0});
    hold(0, 1);
    world.runGameSeconds(1.0);
    EXPECT_NEAR(fixed->transform().position().z, 2.0f, 1e-4f);
    // The box's near face is at 2 - 0.5 = 1.5, and a capsule of radius 0.4 stops with its centre
    // near 1.1.
    EXPECT_LT(position().z, 1.2f) << "the kinematic box blocks the player";
}

// The crate's top is at 0.5, so 1.42 puts the feet 0.02 above it. A contact from below must not
// count as walking into the body, or the player's own footing would slide away.
TEST_F(PlayerTest, StandingOnALooseBoxDoesNotPushIt) {
    auto* crate = box("Crate", {0, 0.25f, 0}, {2, 0.5f, 2});
    auto* body = crate->add<PhysicsBody>();
    body->mass = 1;
    player->transform().setPosition({0, 1.42f, 0});
    frames(60);
    EXPECT_NEAR(crate->transform().position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(crate->transform().position().z, 0.0f, 1e-3f);
    EXPECT_EQ(pc->m_CollisionFlags, CollisionFlags::Below);
}

// Only the scales 1 and 0 are swapped. At 10 or 100 the call must leave the time scale as it found
// it.
TEST_F(PlayerTest, PauseTogglesOnlyBetweenOneAndZero) {
    struct Case {
        float before, after;
    };
    for (Case c : {Case{1, 0}, Case{0, 1}, Case{10, 10}, Case{100, 100}}) {
        world.setTimeScale(c.before);
        pc->Pause();
        EXPECT_EQ(world.timeScale(), c.after) << "from " << c.before;
    }
}

TEST_F(PlayerTest, PausedGameFreezesThePlayer) {
    frames(3);
    hold(0, 1);
    pc->Pause();
    Vec3 p = position();
    frames(30);
    // An exact comparison: while the scale is 0 the player may not drift at all, even with the
    // stick held forward.
    EXPECT_EQ(position(), p);
    pc->Pause();
    frames(30);
    // The stick was never released, so half a second at 4.5 covers about 2.25 units, well over the
    // 1 required.
    EXPECT_GT(position().z, p.z + 1);
}

TEST_F(PlayerTest, StartActivatesThePanelsRemovesTheCubeAndClearsTheFriendFlag) {
    world.clear();
    SetUp();
    auto* cube = world.createObject("Cube");
    SceneObject* panels[3];
    for (auto*& panel : panels) {
        panel = world.createObject("Panel");
        // Panels begin inactive, and the frame rate, vSync and friend flag below get the opposite
        // of their expected values, so each check fails unless the first frame changes it.
        panel->setActive(false);
    }
    auto* friendObject = world.createObject("Friend");
    friendObject->setTag("AI");
    auto* friendAnimator = friendObject->add<Animator>();
    pc->panelDaysStart = panels[0];
    pc->panelDays = panels[1];
    pc->panelChance = panels[2];
    auto& app = world.system<Application>();
    app.targetFrameRate = -1;
    app.vSync = true;
    PlayerController::isFriendDead = true;
    // The reference turns false once the object is destroyed; the raw cube pointer could not be
    // tested after that.
    Ref<SceneObject> cubeRef(cube);
    frames(1);
    EXPECT_FALSE(cubeRef);
    for (auto* panel : panels) EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(app.targetFrameRate, 60);
    EXPECT_FALSE(app.vSync);
    EXPECT_EQ(pc->Friend.get(), friendObject);
    EXPECT_EQ(pc->FriendAnimator.get(), friendAnimator);
    EXPECT_FALSE(PlayerController::isFriendDead);
    EXPECT_EQ(pc->m_CharacterController.get(), mover);
    ASSERT_TRUE(pc->m_Camera);
    EXPECT_EQ(pc->m_OriginalCameraPosition, Vec3(0));
}

// Slot 0 of m_FootstepSounds holds the clip just played. Each call draws from the other slots and
// moves its choice to slot 0, so the following draw cannot pick it again.
TEST_F(PlayerTest, FootstepsNeverRepeatTheClipJustPlayed) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_shared<AudioClip>();
        c->samples.assign(100, 0.0f);
        clips.push_back(c);
    }
    pc->m_FootstepSounds = clips;
    frames(5);
    ASSERT_TRUE(mover->isGrounded());
    auto* source = player->get<AudioSource>();
    for (int i = 0; i < 20; ++i) {
        auto last = pc->m_FootstepSounds[0];
        pc->PlayFootStepAudio();
        EXPECT_NE(source->clip, last);
        EXPECT_EQ(pc->m_FootstepSounds[0], source->clip);
    }
    pc->m_FootstepSounds.resize(1);
    pc->PlayFootStepAudio();  // one clip is too few to draw from: nothing happens
}

TEST_F(PlayerTest, HeadBobMovesTheCameraOnlyWhileWalkingOnTheGround) {
    // m_Camera may not be filled in before the first frame, so the camera is then found by its
    // tag.
    Transform& cam = pc->m_Camera ? pc->m_Camera->transform() : world.findByTag("MainCamera")->transform();
    frames(3);
    hold(0, 1);
    // Started beyond the heights the bob reaches, so the first frame replaces both.
    float highest = -1, lowest = 1;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        highest = std::max(highest, cam.localPosition().y);
        lowest = std::min(lowest, cam.localPosition().y);
    }
    EXPECT_GT(highest - lowest, 0.05f);
    Vec3 last = cam.localPosition();
    ASSERT_NE(last.x, 0.0f) << "the bob has moved the camera sideways";
    hold(0, 0);
    frames(3);
    // Releasing the stick resets y to the rest height of 0, while x and z keep the last bobbing
    // values.
    EXPECT_EQ(cam.localPosition(), Vec3(last.x, 0, last.z)) << "only the height goes back";
}

TEST_F(PlayerTest, CrouchedTheBobLeavesTheCameraWhereThePivotsPosePutIt) {
    Transform& cam = pc->m_Camera ? pc->m_Camera->transform() : world.findByTag("MainCamera")->transform();
    frames(3);
    pc->Crouch();
    // Set after Crouch, by hand. If the bob still wrote to the camera while crouched, the exact
    // comparison in the loop would fail on some frame.
    cam.setLocalPosition({0, -0.35f, 0});  // the pivot's crouched pose
    hold(0, 1);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_EQ(cam.localPosition(), Vec3(0, -0.35f, 0)) << "frame " << i;
    }
    hold(0, 0);
    pc->Crouch();
    frames(3);
    // The height returns to 0, the one held from before the crouch, and not to the -0.35 set
    // above.
    EXPECT_EQ(cam.localPosition().y, 0) << "standing, the bob has the camera again";
}

// In one physics step the cycle moves on by (ground speed + step term) x step length /
// m_StepInterval. The step term is 4.5 x 1 when walking and 8 x 0.25 = 2 when running.
TEST_F(PlayerTest, HeadBobAdvancesByTheGroundSpeedPlusTheStepTermPerInterval) {
    struct Case {
        const char* what;
        bool useHeadBob, walking;
        float runSpeed, runstepLengthen;
        float stepTerm;  // speed x (1 walking, the lengthening running)
    };
    const Case cases[] = {{"walking", true, true, 8, 0.25f, 4.5f},
                          {"running", true, false, 8, 0.25f, 2.0f},
                          {"with the bob off", false, true, 8, 0.25f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.clear();
        SetUp();
        pc->m_UseHeadBob = c.useHeadBob;
        pc->m_IsWalking = c.walking;
        pc->m_RunSpeed = c.runSpeed;
        pc->m_RunstepLenghten = c.runstepLengthen;
        Transform& cam = world.findByTag("MainCamera")->transform();
        // Placed before the first frame so that it is taken as the rest position. The three uneven
        // values show which components the bob later keeps or replaces.
        cam.setLocalPosition({0.02f, 0.1f, 0.03f});
        frames(3);
        hold(0, 1);
        frames(20);
        float x = pc->m_HeadBob.cyclePositionX(), y = pc->m_HeadBob.cyclePositionY();
        world.step(Time::kFixedStep);  // one physics step
        if (!c.useHeadBob) {
            EXPECT_EQ(x, 0.0f);
            EXPECT_EQ(pc->m_HeadBob.cyclePositionX(), 0.0f);
            EXPECT_EQ(cam.localPosition(), Vec3(0.02f, 0.1f, 0.03f)) << "the camera is left alone";
            continue;
        }
        float advance = (glm::length(mover->velocity()) + c.stepTerm) * Time::kFixedStep / pc->m_StepInterval;
        float cycle = pc->m_HeadBob.bobCurve.lastTime();
        float dx = pc->m_HeadBob.cyclePositionX() - x, dy = pc->m_HeadBob.cyclePositionY() - y;
        // The position wraps at the end of the curve. A negative difference means the step crossed
        // that end, so one full cycle is added back.
        if (dx < 0) dx += cycle;
        if (dy < 0) dy += cycle;
        EXPECT_NEAR(dx, advance, 1e-4f);
        EXPECT_NEAR(dy, advance * pc->m_HeadBob.verticalToHorizontalRatio, 1e-4f);
        EXPECT_EQ(pc->m_HeadBob.restPosition(), Vec3(0.02f, 0.1f, 0.03f));
        EXPECT_EQ(cam.localPosition().z, 0.0f) << "the bob's position has no depth";
    }
}

// The garden wins when both areas are on. With neither on, nothing plays and the source keeps the
// 0.5 volume it was given, which shows that volume is only written along with a clip.
TEST(FootstepPlayerCheck, PlaysTheClipOfTheAreaInForce) {
    struct Case {
        bool house, garden;
        const char* clip;  // nullptr: nothing plays
        float volume;
    };
    const Case cases[] = {{true, false, "def", 1}, {false, true, "snow", 0.2f}, {true, true, "snow", 0.2f},
                          {false, false, nullptr, 0.5f}};
    for (const Case& c : cases) {
        World w;
        auto* o = w.createObject("Player");
        auto* source = o->add<AudioSource>();
        source->volume = 0.5f;
        auto* check = o->add<FootstepPlayerCheck>();
        auto def = std::make_shared<AudioClip>();
        auto snow = std::make_shared<AudioClip>();
        def->samples.assign(1000, 0.0f);
        snow->samples.assign(1000, 0.0f);
        check->def = def;
        check->snow = snow;
        check->audioSource = source;
        EnemyAIController::isHouse = c.house;
        EnemyAIController::isGarden = c.garden;
        check->playCheck();
        SCOPED_TRACE(std::string("house ") + (c.house ? "on" : "off") + ", garden " + (c.garden ? "on" : "off"));
        EXPECT_EQ(source->isPlaying(), c.clip != nullptr);
        if (c.clip) {
            EXPECT_EQ(source->clip, std::string(c.clip) == "def" ? def : snow);
        }
        EXPECT_FLOAT_EQ(source->volume, c.volume);
    }
    // Both flags are static and would carry over into tests that run later.
    EnemyAIController::isHouse = EnemyAIController::isGarden = false;
}

// Names are looked up as exact strings, so odd spellings such as m_RunstepLenghten belong to the
// contract, and renaming a field or operation in the registration fails here.
TEST(PlayerControllerRegistry, EveryFieldIsRegisteredUnderItsGameName) {
    const TypeInfo* t = Registry::instance().find("PlayerController");
    ASSERT_TRUE(t);
    for (const char* f : {"m_IsWalking", "m_WalkSpeed", "m_RunSpeed", "m_RunstepLenghten", "m_StickToGroundForce",
                          "m_GravityMultiplier", "m_UseHeadBob", "m_HeadBob", "m_StepInterval", "m_FootstepSounds",
                          "m_Camera", "m_OriginalCameraPosition", "m_Input", "m_MoveDir", "m_CharacterController",
                          "m_CollisionFlags", "m_AudioSource", "crouch", "isCrouch", "cameraPivot", "cameraAnim",
                          "camRC", "camPointCrouch", "camPointUnCrouch", "IsmimicAtt", "joystick", "joystickGm",
                          "Friend", "FriendAnimator", "panelDaysStart", "panelDays", "panelChance", "isFriendDead"})
        EXPECT_TRUE(t->field(f)) << f;
    for (const char* op : {"Crouch", "Pause", "PlayFootStepAudio"}) EXPECT_TRUE(t->op(op)) << op;
    const TypeInfo* footsteps = Registry::instance().find("FootstepPlayerCheck");
    ASSERT_TRUE(footsteps);
    for (const char* f : {"snow", "def", "audioSource"}) EXPECT_TRUE(footsteps->field(f)) << f;
    EXPECT_TRUE(footsteps->op("playCheck"));
}
