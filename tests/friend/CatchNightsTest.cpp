// The catch per difficulty: how many nights each mode gives, which catch is the jumpscare, and what
// the jumpscare leaves behind.
#include "CatchFixture.h"

#include "friend/DeadCutScane.h"

using namespace engine;
using catch_fixture::Level;

namespace {

struct ModeCase {
    const char* mode;  // "" for a store that never saw the menu
    int nights;
    bool canPush;
};

// Runs one row through a full playthrough of catches, so a change to a mode's nights shows up here
// as a wrong number of survivable catches as well as a wrong count.
class CatchPerMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CatchPerMode, EveryCatchButTheLastCostsANightAndTheLastIsTheJumpscare) {
    const ModeCase& c = GetParam();
    Level level(c.mode);
    // An empty mode gives the level no flag to act on, so the row puts in its own count and the
    // loop below serves every row alike. For that row the assertion below cannot fail; it tells
    // something only for the named modes.
    if (!*c.mode) level.catcher->nightsToDarkRitual = c.nights;  // the scene's value stays
    ASSERT_EQ(level.catcher->nightsToDarkRitual, c.nights);
    EXPECT_EQ(level.kickTrigger->activeSelf(), c.canPush);

    // With easy's 4 the loop makes catches at 4, 3 and 2, leaving 3, 2 and 1, and the fourth catch
    // falls to the lines after it. With extreme's 1 the loop does not run, so the very first catch
    // is the jumpscare.
    for (int left = c.nights; left > 1; --left) {
        level.walkIntoFriend();
        ASSERT_TRUE(level.catcher->attacked) << "catch with " << left << " nights left";
        EXPECT_EQ(level.catcher->nightsToDarkRitual, left - 1);
        EXPECT_TRUE(level.player->activeSelf());
        EXPECT_FALSE(level.catcher->jumpscareMesh->activeSelf());
        // The night must pass before the catcher is Armed again, and the player must leave so that
        // the next walk starts from outside.
        level.sleepThroughNight();
        ASSERT_EQ(level.catcher->state(), DeadTrigget::State::Armed);
        level.walkAway();
    }

    level.walkIntoFriend();
    EXPECT_EQ(level.catcher->state(), DeadTrigget::State::Ended);
    // The jumpscare does not spend a night: the count stays at 1 and never reaches 0.
    EXPECT_EQ(level.catcher->nightsToDarkRitual, 1);
    EXPECT_FALSE(level.player->activeSelf());
    EXPECT_TRUE(level.catcher->jumpscareMesh->activeInScene());
    // Only ordinary catches raise this counter, so easy ends at 3 and extreme at 0.
    EXPECT_EQ(level.catcher->ran, c.nights - 1);
}

// A test name may not be empty, so the row without a mode is called "none".
INSTANTIATE_TEST_SUITE_P(Modes, CatchPerMode,
                         ::testing::Values(ModeCase{"easy", 4, true}, ModeCase{"normal", 3, true},
                                           ModeCase{"hard", 2, true}, ModeCase{"extreme", 1, false},
                                           ModeCase{"invisibilityPointion", 1, false}, ModeCase{"", 2, true}),
                         [](const auto& p) { return *p.param.mode ? std::string(p.param.mode) : std::string("none"); });

TEST(CatchModes, OnlyAnExactTrueCountsAndALaterFlagOverridesAnEarlierOne) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> store;
        int nights;
        bool kickTriggerActive;
    };
    // 7 belongs to no mode, so a row that still has it shows that no flag was accepted. In the
    // last row extreme is stored first and still wins over normal: what decides is the order in
    // which the catcher reads the flags, not the order of writing.
    const Case cases[] = {
        {{{"easy", "True"}}, 7, true},
        {{{"easy", "true "}}, 7, true},
        {{{"easy", "true"}, {"hard", "true"}}, 2, true},
        {{{"easy", "true"}, {"extreme", "true"}}, 1, false},
        {{{"extreme", "true"}, {"normal", "true"}}, 1, false},
    };
    for (const Case& c : cases) {
        World world;
        for (auto& [key, value] : c.store) prefs(world).setString(key, value);
        // Creation is held open until finish, so the 7, the push target and the controller are in
        // place before the components start and read the flags.
        auto batch = world.deferCreation();
        SceneObject* enemy = world.createObject("Friend");
        SceneObject* kick = world.createObject("KickTrigger", enemy);
        auto* ai = enemy->add<EnemyAIController>();
        ai->kickTrigger = kick;
        auto* catcher = enemy->add<DeadTrigget>();
        catcher->nightsToDarkRitual = 7;
        catcher->enemyAIController = ai;
        batch.finish();
        const std::string what = std::string(c.store.front().first) + "=" + c.store.front().second;
        EXPECT_EQ(catcher->nightsToDarkRitual, c.nights) << what;
        EXPECT_EQ(kick->activeSelf(), c.kickTriggerActive) << what;
    }
}

TEST(Jumpscare, RemovesTheFriendsMeshesHidesTheControlsStopsHimAndNeverCatchesAgain) {
    Level level("extreme");
    level.walkIntoFriend();
    level.steps(1);  // removals land at the end of the frame
    EXPECT_EQ(level.catcher->mainCharMesh, nullptr);
    EXPECT_EQ(level.catcher->hipsMesh, nullptr);
    EXPECT_FALSE(level.agent->enabled());
    EXPECT_FALSE(level.stick->enabled()) << "controls hidden";
    EXPECT_TRUE(level.catcher->attacked);
    // None of the ordinary catch's steps run on the last one.
    EXPECT_TRUE(level.pc->enabled());
    EXPECT_EQ(level.catcher->ran, 0);
    EXPECT_FALSE(level.catcher->ambientHit->isPlaying());

    // The jumpscare switched the player off. Without this the second walk could not reach the
    // friend, and the unchanged state would prove nothing.
    level.player->setActive(true);
    level.walkAway();
    level.walkIntoFriend();
    EXPECT_EQ(level.catcher->state(), DeadTrigget::State::Ended);
    EXPECT_EQ(level.catcher->nightsToDarkRitual, 1);
}

TEST(DeadCutScane, OnShowsTheDeathPanelAndPlaysItsDefaultClip) {
    World world;
    SceneObject* panel = world.createObject("DeathPanel");
    auto* clips = panel->add<ClipPlayer>();
    clips->defaultClip = "deadPanelIn";
    clips->clips = {"deadPanelIn"};
    // Hidden first, so that only On can account for the panel being active below.
    panel->setActive(false);
    auto* cut = world.createObject("Jumpscare")->add<DeadCutScane>();
    cut->deadpanel = panel;

    cut->On();

    EXPECT_TRUE(panel->activeInScene());
    EXPECT_EQ(clips->lastPlayed(), "deadPanelIn");
}

}  // namespace
