/*
 * Exercises a trigger volume that crouches the player and, unless the friend sees him, also hides
 * him and takes the spells away. The tests place the player inside or outside, let the world step,
 * then read the crouch flag, the process-wide hidden flag, the last overlay clip and the spell
 * button. CrouchTest builds the friend and the table together and sets the sight verdict by hand.
 * The tests on plain HideTest build their own scene: one has no friend, the other lets his real
 * sight routine decide.
 */
#include "HideFixture.h"

#include "friend/FieldOfView.h"
#include "friend/TriggerCrouch.h"

using namespace engine;
using hide_fixture::HideTest;

namespace {

// A table under which the player crouches, and the friend whose sight verdict it asks. The friend's
// object is switched off after creation so that his sight routine stops and each test sets the
// verdict itself.
struct CrouchTest : HideTest {
    TriggerCrouch* table = nullptr;
    SceneObject* friendObject = nullptr;
    FieldOfView* sight = nullptr;

    void SetUp() override {
        HideTest::SetUp();
        {
            auto batch = world.deferCreation();
            testkit::Friend f = testkit::friendAt(world, {20, 0, 20}, false);
            friendObject = f.object;
            sight = f.sight;
            table = volume("Table")->add<TriggerCrouch>();
        }
        friendObject->setActive(false);
        steps(1);
    }
    void seen(bool v) { sight->canSeePlayer = v; }
    // The mode is stored as text. The volume is expected to recognise the exact string "true" and
    // nothing else.
    void potionMode() { prefs(world).setString("invisibilityPointion", "true"); }
};

}  // namespace

TEST_F(CrouchTest, TheVolumeFindsTheFriendsControllerWhenCreated) {
    // SetUp has already switched the friend's object off, so the volume keeps its reference to an
    // inactive friend. Removing him from the world is what clears it.
    EXPECT_EQ(table->enemyAI.get(), friendObject->get<EnemyAIController>());
}

TEST_F(CrouchTest, GoingInUnseenCrouchesHidesAndTakesTheSpellsAwayAndComingOutUndoesIt) {
    enter();
    EXPECT_TRUE(pc->isCrouch);
    EXPECT_TRUE(EnemyAIController::isPlayerHide);
    EXPECT_EQ(hideAnim->lastPlayed(), "hideOpen");
    EXPECT_FALSE(spellButton->enabled());
    EXPECT_FALSE(spellPanel->activeSelf());
    leave();
    EXPECT_FALSE(pc->isCrouch);
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    EXPECT_EQ(hideAnim->lastPlayed(), "hideClose");
    EXPECT_TRUE(spellButton->enabled());
    EXPECT_FALSE(spellPanel->activeSelf()) << "the panel comes back with the spells, not here";
}

TEST_F(CrouchTest, GoingInWhileSeenOnlyCrouches) {
    seen(true);
    enter();
    EXPECT_TRUE(pc->isCrouch);
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    // An empty name means that the overlay has played nothing since SetUp created it.
    EXPECT_EQ(hideAnim->lastPlayed(), "");
    EXPECT_TRUE(spellButton->enabled());
    EXPECT_TRUE(spellPanel->activeSelf());
}

TEST_F(CrouchTest, ComingOutWhileSeenLeavesAPlayerWhoWentInUnseenHidden) {
    enter();
    // The verdict flips between going in and coming out, and the exit goes by the new one. The
    // crouch ends, but the hidden flag, the overlay and the button keep what the unseen entry gave
    // them.
    seen(true);
    leave();
    EXPECT_FALSE(pc->isCrouch);
    EXPECT_TRUE(EnemyAIController::isPlayerHide);
    EXPECT_EQ(hideAnim->lastPlayed(), "hideOpen");
    EXPECT_FALSE(spellButton->enabled());
}

TEST_F(CrouchTest, InThePotionModeTheVolumeNeverChangesHidingButDoesTheRest) {
    potionMode();
    // Both starting values are needed. Starting from false would miss a volume that clears the
    // flag on the way out, and starting from true would miss one that sets it on the way in.
    for (bool hiddenBefore : {false, true}) {
        SCOPED_TRACE(hiddenBefore ? "hidden by the potion" : "not hidden");
        EnemyAIController::isPlayerHide = hiddenBefore;
        enter();
        EXPECT_EQ(EnemyAIController::isPlayerHide, hiddenBefore);
        EXPECT_TRUE(pc->isCrouch);
        EXPECT_EQ(hideAnim->lastPlayed(), "hideOpen");
        EXPECT_FALSE(spellButton->enabled());
        leave();
        EXPECT_EQ(EnemyAIController::isPlayerHide, hiddenBefore);
        EXPECT_FALSE(pc->isCrouch);
        EXPECT_EQ(hideAnim->lastPlayed(), "hideClose");
        EXPECT_TRUE(spellButton->enabled());
    }
}

TEST_F(CrouchTest, TheModeFlagCountsOnlyWhenItReadsExactlyTrue) {
    for (const char* value : {"false", "True", ""}) {
        SCOPED_TRACE(std::string("invisibilityPointion=") + value);
        prefs(world).setString("invisibilityPointion", value);
        enter();
        EXPECT_TRUE(EnemyAIController::isPlayerHide);
        leave();
        EXPECT_FALSE(EnemyAIController::isPlayerHide);
    }
}

TEST_F(CrouchTest, WithTheFriendGoneTheVolumeHidesAsIfNobodyWereWatching) {
    // The verdict is set to seen before the friend is removed, so a volume still going by it would
    // fail to hide the player.
    seen(true);
    world.remove(friendObject);
    steps(1);
    ASSERT_EQ(table->enemyAI.get(), nullptr);
    enter();
    EXPECT_TRUE(pc->isCrouch);
    EXPECT_TRUE(EnemyAIController::isPlayerHide);
    EXPECT_FALSE(spellButton->enabled());
    leave();
    EXPECT_FALSE(pc->isCrouch);
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    EXPECT_TRUE(spellButton->enabled());
}

TEST_F(HideTest, ACrouchVolumeInALevelWithoutAFriendStillWorks) {
    auto* table = volume("Table")->add<TriggerCrouch>();
    EXPECT_EQ(table->enemyAI.get(), nullptr);
    enter();
    EXPECT_TRUE(pc->isCrouch);
    EXPECT_TRUE(EnemyAIController::isPlayerHide);
    leave();
    EXPECT_FALSE(pc->isCrouch);
}

TEST_F(CrouchTest, OnlyThePlayerIsCrouchedByIt) {
    SceneObject* visitor = box("Cat", {10, 0.5f, 5}, {0.5f, 0.5f, 0.5f});
    visitor->setTag("AI");
    // The visitor was created at x = 10, clear of the volume, so this move is a real entry.
    visitor->transform().setPosition({0, 0.5f, 0});
    // Two steps, as many as enter() takes, so the lack of an effect is not just a matter of
    // waiting too briefly.
    steps(2);
    EXPECT_FALSE(pc->isCrouch);
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    EXPECT_TRUE(spellButton->enabled());
}

TEST_F(HideTest, APlayerTheFriendIsWatchingCrouchesUnderTheTableButIsNotHidden) {
    constexpr int kPlayerLayer = 3;
    player->setLayer(kPlayerLayer);
    player->transform().setPosition({0, 0.92f, 3});  // just outside the table, in front of him
    TriggerCrouch* table = nullptr;
    FieldOfView* sight = nullptr;
    {
        auto batch = world.deferCreation();
        sight = testkit::friendAt(world, {0, 0.92f, -6}, false).sight;  // facing +Z, towards the player
        // The mask has one bit per layer: 1u << 3 is 8, which holds the player's layer alone.
        sight->targetMask = 1u << kPlayerLayer;
        table = volume("Table")->add<TriggerCrouch>();
    }
    // The friend stays active here, unlike in CrouchTest, so this time lets his own sight routine
    // reach its verdict before the player moves.
    world.runGameSeconds(0.3);
    ASSERT_NE(table->enemyAI.get(), nullptr);
    ASSERT_TRUE(sight->canSeePlayer);
    enter();
    EXPECT_TRUE(pc->isCrouch);
    EXPECT_FALSE(EnemyAIController::isPlayerHide);
    EXPECT_TRUE(spellButton->enabled());
    EXPECT_EQ(hideAnim->lastPlayed(), "");
}
