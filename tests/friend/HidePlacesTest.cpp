/*
 * Exercises the volumes of the hiding places: a wardrobe that hides the player, a crawl volume
 * that crouches him on entry, a stand-up volume that raises him on exit, and one that sets an
 * animator flag while the friend is inside. WardrobeTest extends the shared fixture with a
 * wardrobe, its clips and a door, while the other tests add their component to a volume of their
 * own. The player is moved by placing him and stepping the world. The results are read from the
 * process-wide hidden flag, the crouch state, the clips and the spell button.
 */
#include "HideFixture.h"

#include "friend/Crawl.h"
#include "friend/HideTrigger.h"
#include "friend/StandUp.h"
#include "friend/TriggerAnimPlay.h"
#include "platform/physics/PhysicsBody.h"

using namespace engine;
using hide_fixture::HideTest;

namespace {

// The fixture's scene plus a wardrobe volume, the model whose clips it plays and a separate door
// object that a test can turn.
struct WardrobeTest : HideTest {
    HideTrigger* wardrobe = nullptr;
    ClipPlayer* clip = nullptr;
    SceneObject* door = nullptr;

    void SetUp() override {
        HideTest::SetUp();
        SceneObject* v = volume("Wardrobe");
        clip = clips(world.createObject("WardrobeModel"));
        for (const char* name : {"hideOpen", "hideClose"}) {
            auto file = std::make_shared<AnimationClip>();
            file->name = name;
            // One second is long enough for a few steps to find the clip still running and short
            // enough for a test to wait for its end.
            file->length = 1;
            clip->clipFiles.push_back(file);
        }
        door = world.createObject("WardrobeDoor");
        wardrobe = v->add<HideTrigger>();
        wardrobe->animation = clip;
        wardrobe->playerController = pc;
        wardrobe->door = door;
        // The angle at which the door counts as shut. It matters once a test sets isDoorTrigger;
        // until then the player is hidden although the door stands at 0.
        wardrobe->rotationEulerAngles = 90;
    }
    void setDoor(float yDegrees) { door->transform().setEulerAngles({0, yDegrees, 0}); }
};

}  // namespace

TEST_F(WardrobeTest, APlayerInsideCrouchesIsHiddenAndLeavingStandsThemUpVisible) {
    enter();
    EXPECT_TRUE(EnemyAIController::isPlayerHide);
    EXPECT_TRUE(pc->isCrouch);
    EXPECT_EQ(clip->lastPlayed(), "hideOpen");
    leave();
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    EXPECT_FALSE(pc->isCrouch);
    EXPECT_EQ(clip->lastPlayed(), "hideClose");
}

TEST_F(WardrobeTest, StayingInsideKeepsTheHidingClipRunningInsteadOfRestartingIt) {
    enter();
    ASSERT_TRUE(clip->isPlaying("hideOpen"));
    // The clip time must grow past this value. If the clip were restarted in every step, it would
    // stay near its beginning.
    float begun = clip->clipTime();
    steps(3);
    EXPECT_TRUE(clip->isPlaying("hideOpen"));
    EXPECT_GT(clip->clipTime(), begun);
    EXPECT_TRUE(pc->isCrouch) << "Hide in every step must not toggle the crouch back";
    // Runs past the clip's one second length while the player stays inside.
    world.runGameSeconds(1.5);
    EXPECT_FALSE(clip->isPlaying()) << "the finished clip holds its last pose instead of starting over";
    EXPECT_TRUE(EnemyAIController::isPlayerHide);
}

TEST_F(WardrobeTest, SomeoneOtherThanThePlayerHidesNobody) {
    SceneObject* cat = box("Cat", {10, 0.5f, 5}, {0.5f, 0.5f, 0.5f});
    cat->setTag("AI");
    cat->transform().setPosition({0, 0.5f, 0});
    steps(2);
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    EXPECT_FALSE(pc->isCrouch);
}

TEST_F(WardrobeTest, WithADoorThePlayerIsHiddenOnlyOnceTheDoorIsExactlyShut) {
    wardrobe->isDoorTrigger = true;
    setDoor(20);
    enter();
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    EXPECT_FALSE(pc->isCrouch);
    EXPECT_EQ(clip->lastPlayed(), "");
    // Half a degree short of 90 still counts as open: there is no tolerance of that size.
    setDoor(89.5f);
    steps(1);
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    setDoor(90);
    ASSERT_EQ(door->transform().eulerAngles().y, 90.0f) << "the test's shut pose must read back exactly";
    steps(1);
    EXPECT_TRUE(EnemyAIController::isPlayerHide);
    EXPECT_TRUE(pc->isCrouch);
}

TEST_F(WardrobeTest, WithTheDoorOpenLeavingStillUnHidesAndStandsUpAPlayerWhoWasNeverHidden) {
    wardrobe->isDoorTrigger = true;
    setDoor(0);
    pc->Crouch();  // crouched on the way in, as under a table
    // The crouch and this flag are set beforehand because entering with the door at 0 changes
    // neither. Without them the checks after leaving would pass on their starting values.
    EnemyAIController::isPlayerHide = true;  // by another volume
    enter();
    leave();
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    EXPECT_FALSE(pc->isCrouch);
    EXPECT_EQ(clip->lastPlayed(), "hideClose");
}

TEST_F(WardrobeTest, TheShutAngleIsTakenInTheWorldNotRelativeToTheDoorsParent) {
    wardrobe->isDoorTrigger = true;
    SceneObject* frame = world.createObject("Frame");
    frame->transform().setEulerAngles({0, 90, 0});
    door->transform().setParent(&frame->transform(), false);
    door->transform().setLocalEulerAngles({0, 90, 0});
    enter();
    EXPECT_FALSE(EnemyAIController::isPlayerHide) << "90 locally is 180 in the world: not shut";
    // The frame's 90 degrees plus 0 locally make 90 in the world, which is the shut angle.
    door->transform().setLocalEulerAngles({0, 0, 0});
    ASSERT_EQ(door->transform().eulerAngles().y, 90.0f);
    steps(1);
    EXPECT_TRUE(EnemyAIController::isPlayerHide);
}

TEST_F(HideTest, EnteringACrawlVolumeCrouchesAStandingPlayerAndTakesTheSpellsAway) {
    auto* crawl = volume("Crawl")->add<Crawl>();
    crawl->player = pc;
    enter();
    EXPECT_TRUE(pc->isCrouch);
    EXPECT_FALSE(spellButton->enabled());
    EXPECT_FALSE(spellPanel->activeSelf());
    // The test hands over only the player; the volume has found the button's object by itself.
    EXPECT_EQ(crawl->magicButtonCanvas.get(), &spellButton->object());
}

TEST_F(HideTest, EnteringACrawlVolumeAlreadyCrouchedChangesNothing) {
    auto* crawl = volume("Crawl")->add<Crawl>();
    crawl->player = pc;
    // Crouched before going in. The button and the panel staying on show that the volume skips its
    // whole reaction, not just the crouch.
    pc->Crouch();
    enter();
    EXPECT_TRUE(pc->isCrouch);
    EXPECT_TRUE(spellButton->enabled());
    EXPECT_TRUE(spellPanel->activeSelf());
}

TEST_F(HideTest, ACrawlVolumeWorksWithoutASpellPanel) {
    // Removed before the crawl volume is created, so there is no panel for it to find.
    world.remove(spellPanel);
    steps(1);
    auto* crawl = volume("Crawl")->add<Crawl>();
    crawl->player = pc;
    enter();
    EXPECT_TRUE(pc->isCrouch);
    EXPECT_FALSE(spellButton->enabled());
    EXPECT_EQ(crawl->magicPanelCanvas.get(), nullptr);
}

TEST_F(HideTest, LeavingAStandUpVolumeStandsACrouchedPlayerUpAndGivesTheSpellButtonBack) {
    auto* stand = volume("StandUp")->add<StandUp>();
    stand->player = pc;
    enter();
    // Crouched and without the button only once inside, because this volume acts when the player
    // leaves. The test does by hand what a crawl volume would have done.
    pc->Crouch();
    spellButton->setEnabled(false);
    leave();
    EXPECT_FALSE(pc->isCrouch);
    EXPECT_TRUE(spellButton->enabled());
}

TEST_F(HideTest, LeavingAStandUpVolumeStandingChangesNothing) {
    auto* stand = volume("StandUp")->add<StandUp>();
    stand->player = pc;
    enter();
    // Switched off so that a button given back by mistake would show.
    spellButton->setEnabled(false);
    leave();
    EXPECT_FALSE(pc->isCrouch);
    EXPECT_FALSE(spellButton->enabled());
}

TEST_F(HideTest, CrawlingThroughAPassageCrouchesOnTheWayInAndStandsUpOnTheWayOut) {
    auto* crawl = box("CrawlIn", {0, 1.5f, 0}, {3, 3, 3}, true)->add<Crawl>();
    crawl->player = pc;
    // Both volumes fill the same space, so one enter() and one leave() pass through both: the
    // crawl volume acts on the way in and the stand-up volume on the way out.
    auto* stand = box("CrawlOut", {0, 1.5f, 0}, {3, 3, 3}, true)->add<StandUp>();
    stand->player = pc;
    enter();
    EXPECT_TRUE(pc->isCrouch);
    // Walking speed follows the crouch: 2 while crouched, 4.5 again once standing.
    EXPECT_FLOAT_EQ(pc->m_WalkSpeed, 2.0f);
    leave();
    EXPECT_FALSE(pc->isCrouch);
    EXPECT_FLOAT_EQ(pc->m_WalkSpeed, 4.5f);
    EXPECT_TRUE(spellButton->enabled());
}

TEST_F(HideTest, TheFriendInsideAnAnimationVolumeSetsGoUntilHeLeaves) {
    auto* trigger = volume("Creak")->add<TriggerAnimPlay>();
    auto* floorboards = world.createObject("Floorboards")->add<Animator>();
    trigger->animator = floorboards;
    // Starts outside the volume and is given one step there, so the later move is an entry.
    SceneObject* visitor = box("Friend", {10, 0.9f, 5}, {0.6f, 1.8f, 0.6f});
    visitor->setTag("AI");
    steps(1);
    visitor->transform().setPosition({0, 0.9f, 0});
    steps(1);
    EXPECT_TRUE(floorboards->getBool("go"));
    player->transform().setPosition({0, 0.92f, 0.5f});  // the player does not matter to it
    steps(1);
    visitor->transform().setPosition({10, 0.9f, 5});
    steps(1);
    EXPECT_FALSE(floorboards->getBool("go"));
    // The player was still inside when the friend left. His own exit must not bring the flag back.
    player->transform().setPosition(hide_fixture::kOutside);
    steps(1);
    EXPECT_FALSE(floorboards->getBool("go"));
}

// The friend walks right into the wardrobe where the player hides, his capsule carried by his
// agent (a collider that moves) or as a kinematic body: the player is not shoved out of it.
TEST_F(WardrobeTest, TheFriendWalkingIntoTheWardrobeNeverShovesTheHiddenPlayerOut) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic body" : "moved collider");
        enter();
        steps(30);  // crouched and settled
        ASSERT_TRUE(EnemyAIController::isPlayerHide);
        // Taken after the thirty steps, so the player's own settling does not count as a shove.
        Vec3 hidden = player->transform().position();
        SceneObject* him = world.createObject("Friend");
        him->setTag("AI");
        auto* capsule = him->add<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        if (kinematic) him->add<PhysicsBody>()->isKinematic = true;
        for (int i = 0; i <= 35; ++i) {  // from 3 m away to the player's middle, at 5 m/s
            // Moves 0.1 a step over 36 positions, from z = 3.0 to 3.0 - 3.5 = -0.5, so the capsule
            // is carried across the spot where the player crouches.
            him->transform().setPosition({0, 0, 3.0f - 0.1f * float(i)});
            steps(1);
        }
        // Leaves the capsule standing there, so that a slow push would also add up to something
        // measurable.
        steps(100);
        // Only x and z are compared; a change in height would not mean that he was pushed out of
        // the wardrobe.
        EXPECT_NEAR(player->transform().position().x, hidden.x, 1e-3f);
        EXPECT_NEAR(player->transform().position().z, hidden.z, 1e-3f);
        EXPECT_TRUE(EnemyAIController::isPlayerHide);
        EXPECT_TRUE(pc->isCrouch);
        // Taken away before the player leaves, so the second pass starts without the first friend.
        world.remove(him);
        leave();
    }
}
