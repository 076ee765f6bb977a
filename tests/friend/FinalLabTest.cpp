// The lab of the final night: the friend turns on the player, walks up to them and lays his gun
// down; the final potion, used through the look targeting, puts the player to sleep and shows the
// ending that the strength icon chooses. Real volumes, a baked mesh, time scales 1, 10 and 100.
#include "friend/TriggerSleepPlayer.h"
#include "tests/friend/FinalFixture.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace engine;
using namespace final_fixture;
using State = EnemyAIControllerEnd::State;

namespace {

constexpr Vec3 kBehind{0, 0.92f, -3};

struct Lab : Basement {
    SceneObject* potionBox = nullptr;

    Lab() {
        // Deep enough to hold the lab's point, so that even a stride of time scale 100 ends inside.
        volume("LabVolume", {0, 1, 21}, {10, 2, 10})->add<TriggerSleepPlayer>();
        bake();
        // On the table at the player's eye height, off his way.
        potionBox = world.createObject("Potion");
        potionBox->setTag("Potion");
        potionBox->transform().setLocalScale(Vec3(0.4f));
        potionBox->transform().setPosition({10, 1, -10});
        potionBox->add<BoxCollider>();
        ai->potion = potionBox;
    }

    // The player keeps 3 units behind him until cond holds.
    template <class F>
    bool followUntil(F cond, double maxSeconds) {
        return until(
            [&] {
                if (cond()) return true;
                player->transform().setPosition(friendObject->transform().position() + kBehind);
                return false;
            },
            maxSeconds);
    }

    // Led into the lab, then walked up to and released.
    void reachedAndFree() {
        startGuiding();
        ASSERT_TRUE(followUntil([&] { return ai->state() == State::InLab; }, 15));
        seconds(EnemyAIControllerEnd::kLabTalkSeconds + 0.05);
        ASSERT_TRUE(until([&] { return ai->state() == State::Reached; }, 5));
        seconds(EnemyAIControllerEnd::kGunDownSeconds + 0.05);
        ASSERT_TRUE(ai->isPlayerNotTrigger);
    }

    // Puts the potion in front of the player's eyes and presses Use once the targeting has seen it.
    void usePotion() {
        const Vec3 eye = cam->transform().position();
        potionBox->transform().setPosition(eye + Vec3(1.5f, 0, 0));
        cam->transform().lookAt(potionBox->transform().position());
        frames(2);
        ASSERT_TRUE(raycast->potion) << "the targeting did not see the potion";
        raycast->Use();
    }
};

}  // namespace

struct LabAtScale : ::testing::TestWithParam<float> {};
INSTANTIATE_TEST_SUITE_P(TimeScales, LabAtScale, ::testing::Values(1.0f, 10.0f, 100.0f));

TEST_P(LabAtScale, HeTurnsOnThePlayerTalksTenSecondsWalksUpAndLaysHisGunDown) {
    Lab b;
    b.world.setTimeScale(GetParam());
    b.startGuiding();
    EnemyAIControllerEnd& ai = *b.ai;
    ASSERT_TRUE(b.followUntil([&] { return ai.state() == State::InLab; }, 15));
    const double inLab = b.world.time().time;
    EXPECT_EQ(b.fade->state(), UIElementsFade::State::Hiding);
    EXPECT_FALSE(ai.isPlayerBet);
    EXPECT_TRUE(ai.isPlayerEnd);
    EXPECT_FALSE(b.agent->enabled());
    EXPECT_FALSE(b.anim->getBool("walk"));
    EXPECT_TRUE(ai.dialog2->activeSelf());
    EXPECT_FALSE(b.raycast->enabled());

    // Ten seconds on he walks up to where the player stands, the player frozen and held on his head.
    const Vec3 stood = b.player->transform().position();
    ASSERT_TRUE(b.until([&] { return b.agent->enabled(); }, 15));
    const double talk = b.world.time().time - inLab;
    EXPECT_GE(talk, EnemyAIControllerEnd::kLabTalkSeconds - b.frameGameTime() - 1e-3);
    EXPECT_LE(talk, EnemyAIControllerEnd::kLabTalkSeconds + b.frameGameTime() + 1e-3);
    EXPECT_TRUE(b.anim->getBool("walk"));
    EXPECT_FALSE(b.pc->enabled());
    EXPECT_FALSE(b.look->enabled());
    EXPECT_TRUE(b.turn->enabled());
    EXPECT_EQ(b.turn->target.get(), b.head);
    Vec3 d = b.agent->destination() - stood;
    EXPECT_LT(glm::length(Vec2(d.x, d.z)), 0.3f);

    // The contact: he stops and lays the gun down; a second later the player is free.
    ASSERT_TRUE(b.until([&] { return ai.state() == State::Reached; }, 5));
    const double reached = b.world.time().time;
    EXPECT_TRUE(b.anim->isTriggerSet("walk3"));
    EXPECT_FALSE(b.agent->enabled());
    EXPECT_FALSE(ai.shotgunHand->activeSelf());
    SceneObject* gun = b.world.findByName("Shotgun (copy)");
    ASSERT_NE(gun, nullptr);
    EXPECT_LT(glm::distance(gun->transform().position(), ai.spawnPoint->transform().position()), 1e-4f);
    EXPECT_TRUE(ai.barrierPotion->activeSelf());
    EXPECT_TRUE(b.raycast->enabled());
    EXPECT_FALSE(ai.dialog2->activeSelf());
    EXPECT_FALSE(ai.isPlayerNotTrigger);

    ASSERT_TRUE(b.until([&] { return ai.isPlayerNotTrigger; }, 5));
    const double release = b.world.time().time - reached;
    EXPECT_GE(release, EnemyAIControllerEnd::kGunDownSeconds - b.frameGameTime() - 1e-3);
    EXPECT_LE(release, EnemyAIControllerEnd::kGunDownSeconds + b.frameGameTime() + 1e-3);
    EXPECT_TRUE(b.anim->isTriggerSet("walk2"));
    EXPECT_TRUE(ai.dialog3->activeSelf());
    EXPECT_TRUE(b.pc->enabled());
    EXPECT_TRUE(b.look->enabled());
    EXPECT_FALSE(b.turn->enabled());
    EXPECT_EQ(b.fade->state(), UIElementsFade::State::Showing);
}

TEST(FinalLab, AfterHeLetsThePlayerGoTouchingHimChangesNothing) {
    Lab b;
    b.reachedAndFree();
    const Vec3 at = b.friendObject->transform().position();
    b.anim->resetTrigger("walk3");
    for (int i = 0; i < 2; ++i) {
        b.putPlayer(at + Vec3(6, 0.92f, 0));
        b.putPlayer(at + Vec3(0.5f, 0.92f, 0.2f));
    }
    EXPECT_EQ(b.ai->state(), State::Reached);
    EXPECT_FALSE(b.anim->isTriggerSet("walk3"));
    EXPECT_TRUE(b.pc->enabled());
    EXPECT_FALSE(b.agent->enabled());
    int guns = 0;
    b.world.forEachObject([&](SceneObject& o) { guns += o.name() == "Shotgun (copy)"; });
    EXPECT_EQ(guns, 1);
}

TEST(FinalLab, APlayerWhoWalksUpToHimDuringHisTalkIsNotFrozenByHisWalkAfterwards) {
    Lab b;
    b.startGuiding();
    ASSERT_TRUE(b.followUntil([&] { return b.ai->state() == State::InLab; }, 15));
    b.seconds(3);
    b.putPlayer(b.friendObject->transform().position() + Vec3(0.5f, 0.92f, 0.2f));
    ASSERT_EQ(b.ai->state(), State::Reached);
    b.seconds(EnemyAIControllerEnd::kLabTalkSeconds);
    EXPECT_TRUE(b.pc->enabled());
    EXPECT_TRUE(b.look->enabled());
    EXPECT_FALSE(b.turn->enabled());
    EXPECT_FALSE(b.agent->enabled());
}

// (strength icon when the potion is used, strength icon when the ending is chosen, time scale)
struct PotionCase : ::testing::TestWithParam<std::tuple<bool, bool, float>> {};
INSTANTIATE_TEST_SUITE_P(
    Endings, PotionCase,
    ::testing::Values(std::make_tuple(true, true, 1.0f), std::make_tuple(false, false, 1.0f),
                      std::make_tuple(true, true, 10.0f), std::make_tuple(false, false, 10.0f),
                      std::make_tuple(true, true, 100.0f), std::make_tuple(false, false, 100.0f),
                      // Only the icon at the moment of the choice counts.
                      std::make_tuple(true, false, 1.0f), std::make_tuple(false, true, 1.0f)));

TEST_P(PotionCase, ThePotionPutsThePlayerToSleepAndTheStrengthIconChoosesTheEnding) {
    const auto [iconAtPotion, iconAtEnd, scale] = GetParam();
    Lab b;
    b.reachedAndFree();
    EnemyAIControllerEnd& ai = *b.ai;
    ai.iconStr->setActive(iconAtPotion);
    b.world.setTimeScale(scale);
    b.usePotion();
    const double drunk = b.world.time().time;
    EXPECT_EQ(ai.state(), State::Asleep);
    EXPECT_FALSE(ai.dialog3->activeSelf());
    EXPECT_TRUE(b.anim->isTriggerSet("walk3"));
    EXPECT_FALSE(b.potionBox->activeSelf());
    EXPECT_FLOAT_EQ(b.pc->m_WalkSpeed, EnemyAIControllerEnd::kAsleepWalkSpeed);
    EXPECT_TRUE(b.rig->isTriggerSet("mimicAtt"));
    EXPECT_TRUE(b.pc->enabled()) << "the player still walks, slowly";

    // Seven seconds later the camera falls.
    const Vec3 eye = b.cam->transform().position();
    ASSERT_TRUE(b.until([&] { return !b.rig->enabled(); }, 10));
    const double sleep = b.world.time().time - drunk;
    EXPECT_GE(sleep, EnemyAIControllerEnd::kPotionSleepSeconds - 1e-3);
    EXPECT_LE(sleep, EnemyAIControllerEnd::kPotionSleepSeconds + b.frameGameTime() + 1e-3);
    EXPECT_TRUE(b.rig->isTriggerSet("mimicOff"));
    EXPECT_EQ(b.fade->state(), UIElementsFade::State::Hiding);
    EXPECT_FALSE(b.pc->enabled());
    EXPECT_FALSE(b.look->enabled());
    EXPECT_FALSE(b.turn->enabled());
    EXPECT_FALSE(b.camBody->isKinematic);
    EXPECT_TRUE(b.camBody->useGravity);
    EXPECT_FALSE(ai.toBeConPanel->activeSelf());
    EXPECT_FALSE(ai.gameOverPanel->activeSelf());

    ai.iconStr->setActive(iconAtEnd);
    const double fell = b.world.time().time;
    ASSERT_TRUE(b.until([&] { return ai.toBeConPanel->activeSelf() || ai.gameOverPanel->activeSelf(); }, 10));
    const double panel = b.world.time().time - fell;
    EXPECT_LE(panel, EnemyAIControllerEnd::kEndingPanelDelay + b.frameGameTime() + 1e-3);
    EXPECT_GE(panel, EnemyAIControllerEnd::kEndingPanelDelay - b.frameGameTime() - 1e-3);
    EXPECT_EQ(ai.toBeConPanel->activeSelf(), iconAtEnd);
    EXPECT_EQ(ai.gameOverPanel->activeSelf(), !iconAtEnd);
    EXPECT_LT(b.cam->transform().position().y, eye.y - 0.5f) << "the camera fell";
}
