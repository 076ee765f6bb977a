// Spell pages learned for good, the page panel and its close control, and the invisibility potion.
#include "WorldFixture.h"

#include "world/MagicPage.h"
#include "world/PanelMagicManager.h"
#include "world/potionScript.h"

#include "platform/anim/ClipPlayer.h"

using namespace engine;
using namespace world_fixture;

namespace {

// The tests walk to this point lowered by 0.58, so y is 1.5 - 0.58 = 0.92, the same player height
// that the potion test writes out directly.
constexpr Vec3 kPageAt{4, 1.5f, 4};
constexpr Vec3 kSecondPageAt{-4, 1.5f, 4};

// Both pages share one panel, one page panel, the look and the fader, so a test reads the outcome
// of a pickup from these shared objects and from the store. The pointers are null until build()
// has run, so it must come before walkTo or any check.
struct PageTest : WorldTest {
    PanelMagicManager* panel = nullptr;
    SceneObject* locks[3] = {};
    SceneObject* pagePanel = nullptr;
    SceneObject* pageObject = nullptr;
    SceneObject* secondPageObject = nullptr;

    // The spell number is the index of the lock to take away, counted from 0, while the key names
    // the store entry that remembers the page. The two are independent, which is why a number with
    // no lock can still be recorded.
    MagicPage* addPage(SceneObject* o, int spell, const char* key) {
        auto* page = o->add<MagicPage>();
        page->magicManager = panel;
        page->whatsSpell = spell;
        page->whatsSpellPP = key;
        page->iElementsFade = fader;
        page->cameraController = look;
        page->page = pagePanel;
        return page;
    }
    // The store is filled before the level is built, as an earlier game leaves it.
    void build(int spell = 1) {
        start(false);
        // The batch is held until build() returns, and every object below is created and wired
        // while it is alive.
        auto batch = world.deferCreation();
        SceneObject* canvas = world.createObject("PanelMagicCanvas");
        panel = canvas->add<PanelMagicManager>();
        // The order of insertion matters: Lock1 must sit at index 1, because the spell number
        // picks the lock by position.
        for (int i = 0; i < 3; ++i) {
            locks[i] = world.createObject("Lock" + std::to_string(i), canvas);
            panel->locks.push_back(locks[i]);
        }
        pagePanel = world.createObject("PagePanel", canvas);
        // Starts inactive, so an active panel later in a test can only come from reading a page.
        pagePanel->setActive(false);
        panel->iElementsFade = fader;
        panel->cameraController = look;
        panel->page = pagePanel;
        pageObject = volume("Page", kPageAt, {1, 3, 1});
        addPage(pageObject, spell, "spellFire");
        secondPageObject = volume("SecondPage", kSecondPageAt, {1, 3, 1});
        // The second page is fixed to spell 2. With the default spell 1 on the first page, lock 0
        // belongs to no page and must stay on throughout.
        addPage(secondPageObject, 2, "spellIce");
    }
    bool exists(const char* name) const { return world.findByName(name) != nullptr; }
};

TEST_F(PageTest, ReadingAPageUnlocksItsSpellForGoodAndOpensThePagePanel) {
    build();
    frames(2);
    walkTo(kPageAt - Vec3(0, 0.58f, 0));

    // An active lock object means the spell is still locked, so unlocking shows as activeSelf()
    // turning false.
    EXPECT_FALSE(locks[1]->activeSelf());
    EXPECT_TRUE(locks[0]->activeSelf());
    EXPECT_TRUE(locks[2]->activeSelf()) << "the other page's spell stays locked";
    // The store holds the word as a string, not a bool, and its exact spelling decides whether the
    // page counts as learned in the next game.
    EXPECT_EQ(prefs(world).getString("spellFire"), "true");
    EXPECT_EQ(prefs(world).getString("spellIce"), "");
    EXPECT_FALSE(look->enabled());
    EXPECT_TRUE(pagePanel->activeSelf());
    EXPECT_TRUE(controlsHidden());
    // The page is looked up only after one more frame, which leaves time for its removal to
    // finish.
    frame();
    EXPECT_FALSE(exists("Page"));
    EXPECT_TRUE(exists("SecondPage"));
    EXPECT_TRUE(pc->enabled()) << "the player may walk on with the page open";
}

TEST_F(PageTest, ClosingThePageGivesTheLookAndTheControlsBack) {
    build();
    walkTo(kPageAt - Vec3(0, 0.58f, 0));
    // Calls the close operation directly. It must undo the look, panel and fade changes but leave
    // the lock off, as the last check shows.
    panel->offPage();
    EXPECT_TRUE(look->enabled());
    EXPECT_FALSE(pagePanel->activeSelf());
    EXPECT_FALSE(controlsHidden());
    EXPECT_FALSE(locks[1]->activeSelf());
}

TEST_F(PageTest, APageLearnedInAnEarlierGameIsGoneAndItsSpellUnlockedFromTheStart) {
    prefs(world).setString("spellFire", "true");
    build();
    frame();
    EXPECT_FALSE(locks[1]->activeSelf());
    EXPECT_TRUE(locks[2]->activeSelf());
    EXPECT_FALSE(exists("Page"));
    EXPECT_TRUE(exists("SecondPage"));
    EXPECT_FALSE(pagePanel->activeSelf()) << "nothing is read again";
    EXPECT_TRUE(look->enabled());
    EXPECT_FALSE(controlsHidden());
}

TEST_F(PageTest, ALearnedPageIsNotReadAgainByAPlayerWhoStartsOnIt) {
    prefs(world).setString("spellFire", "true");
    build();
    // Sets the position instead of walking, so the player already overlaps the page in the first
    // physics steps. This covers the case where the trigger and the page's own start-up check come
    // close together.
    player->transform().setPosition(kPageAt - Vec3(0, 0.58f, 0));
    steps(3);
    EXPECT_FALSE(pagePanel->activeSelf());
    EXPECT_TRUE(look->enabled());
    EXPECT_FALSE(exists("Page"));
}

// Each value gets a fresh world, so no stored string carries over. The page is built without a
// panel or a player, as only its start-up check of the store is under test.
TEST(MagicPageStore, OnlyAnExactTrueCountsAsLearned) {
    for (const char* stored : {"True", "yes", "1", ""}) {
        SCOPED_TRACE(stored);
        World other{1};
        prefs(other).setString("spellFire", stored);
        SceneObject* o = other.createObject("Page");
        auto* page = o->add<MagicPage>();
        page->whatsSpellPP = "spellFire";
        other.step(1.0f / 60);
        EXPECT_NE(other.findByName("Page"), nullptr);
    }
}

TEST_F(PageTest, ASpellNumberWithoutACoverStillRecordsThePage) {
    // Only indexes 0 to 2 have a lock, so 7 lies past the end. No lock may change, yet the page is
    // still recorded as learned.
    build(7);
    walkTo(kPageAt - Vec3(0, 0.58f, 0));
    for (SceneObject* lock : locks) EXPECT_TRUE(lock->activeSelf());
    EXPECT_EQ(prefs(world).getString("spellFire"), "true");
    // Covers the other side of the range. There is no expectation here: the call only has to
    // return.
    panel->OnlockSpell(-1);
}

struct PotionTest : WorldTest {
    potionScript* potion = nullptr;
    SceneObject* bottle = nullptr;
    ClipPlayer* clip = nullptr;

    void build() {
        start(false);
        auto batch = world.deferCreation();
        SceneObject* o = volume("Potion", {4, 1.5f, 4}, {1, 3, 1});
        // The bottle is a separate child because it disappears at the pickup, while the potion
        // object is expected gone only after the player is hidden.
        bottle = world.createObject("Bottle", o);
        clip = o->add<ClipPlayer>();
        clip->clips = {"offPotion"};
        potion = o->add<potionScript>();
        potion->pot2 = bottle;
        potion->animation = clip;
        // The template gives the burst its tag, which is how the test finds the spawned object.
        potion->effect = std::make_shared<TaggedTemplate>("Burst", "Effect");
    }
};

TEST(PotionStore, ItLiesInTheLevelUnlessTheStoreSaysExactlyFalse) {
    // A null entry means the key is never written, and the loop then skips setString. Only the
    // lower-case "false" removes the potion, so "False" leaves it in place.
    const std::pair<const char*, bool> cases[] = {{nullptr, true}, {"false", false}, {"true", true}, {"", true}, {"False", true}};
    for (auto [stored, present] : cases) {
        SCOPED_TRACE(stored ? stored : "never written");
        World other{1};
        if (stored) prefs(other).setString("invisibilityPointion", stored);
        other.createObject("Potion")->add<potionScript>();
        other.step(1.0f / 60);
        EXPECT_EQ(other.findByName("Potion") != nullptr, present);
    }
}

TEST_F(PotionTest, TakingItBurstsAndHidesThePlayerHalfASecondLater) {
    build();
    frames(2);
    walkTo({4, 0.92f, 4});
    frame();
    EXPECT_EQ(world.findByName("Bottle"), nullptr);
    EXPECT_EQ(clip->lastPlayed(), "offPotion");
    SceneObject* burst = world.findByTag("Effect");
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(near(burst->transform().position(), {4, 1.5f, 4}));
    // The flag is static and shared by the whole process, so this check also shows that the later
    // change comes from this potion.
    EXPECT_FALSE(EnemyAIController::isPlayerHide);

    const double hidden = secondsUntil([] { return EnemyAIController::isPlayerHide; });
    // The count starts after the extra frame above, not at the pickup itself. The slack is 0.02 +
    // 0.0167 + 0.001, about 0.038 s either way.
    EXPECT_NEAR(hidden, potionScript::kEffectSeconds, 0.02 + 1.0 / 60 + 1e-3);
    frame();
    EXPECT_EQ(world.findByName("Potion"), nullptr);
}

}  // namespace
