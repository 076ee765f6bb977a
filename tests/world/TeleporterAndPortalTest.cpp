// The teleporter with three drop points and the portal with two alternating exits and its caption.
#include "WorldFixture.h"

#include "world/PortalTeleport.h"
#include "world/Teleport2.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/visual/ParticleEffect.h"
#include "platform/ui/Label.h"

#include <set>

using namespace engine;
using namespace world_fixture;

namespace {

// Walks the player into two kinds of trigger volume and checks, in game time, which components go
// off, for how long, and where the body comes out. Each suite adds its volume to the shared level:
// start() makes the floor, player and friend, then build() creates the component and wires its
// references in one deferred batch. Placing the player inside the volume begins a use, and the
// tests then run the durations the component itself declares. Outcomes are read from positions and
// enabled flags.
constexpr Vec3 kTeleporter{6, 1.5f, 6};
// The drops lie 5 apart and are matched within 0.05, so a position can match one of them at most.
constexpr Vec3 kDrops[3] = {{-10, 0.92f, 0}, {-10, 0.92f, 5}, {-10, 0.92f, 10}};

struct TeleporterTest : WorldTest {
    Teleport2* teleporter = nullptr;
    Animator* screenFade = nullptr;

    void build() {
        start();
        // The batch lives until build() returns, so the references and the three points are set
        // while creation is still deferred.
        auto batch = world.deferCreation();
        teleporter = volume("Teleporter", kTeleporter)->add<Teleport2>();
        screenFade = world.createObject("ScreenFade")->add<Animator>();
        teleporter->animator = screenFade;
        teleporter->player = player;
        for (int i = 0; i < 3; ++i) teleporter->transforms.push_back(point("Drop" + std::to_string(i), kDrops[i]));
    }
    // Gives the index of the drop the player stands at, which is also its index in transforms, or
    // -1 when at none, as while still in the volume.
    int dropReached() const {
        for (int i = 0; i < 3; ++i)
            if (near(player->transform().position(), kDrops[i], 0.05f)) return i;
        return -1;
    }
};

TEST_F(TeleporterTest, TheFadeRunsForTwoSecondsWithTheBodyOffAndTheLookOn) {
    build();
    // The volume is centred at height 1.5, and 1.5 - 0.58 = 0.92 is the height at which the player
    // starts on the floor.
    walkTo(kTeleporter - Vec3(0, 0.58f, 0));
    EXPECT_TRUE(screenFade->isTriggerSet("fade"));
    EXPECT_FALSE(pc->enabled());
    EXPECT_FALSE(mover->enabled());
    EXPECT_TRUE(look->enabled());

    // secondsUntil tests the condition before each frame of 1/60 s, so the time it returns can run
    // over by up to one frame; the tolerance is that frame plus a little for rounding.
    const double arrival = secondsUntil([&] { return pc->enabled(); });
    EXPECT_NEAR(arrival, Teleport2::kFadeSeconds, 1.0 / 60 + 1e-3);
    EXPECT_TRUE(mover->enabled());
    EXPECT_NE(dropReached(), -1);
}

TEST_F(TeleporterTest, RepeatedUsesReachEachOfTheThreePoints) {
    build();
    std::set<int> reached;
    // If the draws are even and independent, 30 uses miss a given point with odds of (2/3)^30,
    // about 5 in a million.
    for (int use = 0; use < 30; ++use) {
        // The last use left the player at x = -10, well outside the volume's 5 to 7, so this
        // placement is a new entry.
        walkTo(kTeleporter - Vec3(0, 0.58f, 0));
        world.runGameSeconds(Teleport2::kFadeSeconds + 0.05);
        const int drop = dropReached();
        // Stops at the first failed use, before -1 can get into the set.
        ASSERT_NE(drop, -1) << "use " << use;
        reached.insert(drop);
    }
    EXPECT_EQ(reached, (std::set<int>{0, 1, 2}));
}

// A draw of a missing point leaves the player standing in the volume, which takes them in again
// as their body comes back, until a draw lands on the point there is.
TEST_F(TeleporterTest, AListShortOfThreePointsStillEndsAtThePointItHas) {
    build();
    teleporter->transforms.resize(1);
    walkTo(kTeleporter - Vec3(0, 0.58f, 0));
    // The limit is raised from 10 to 60 seconds because several draws may miss, each costing a
    // whole fade. If it runs out, the wait simply returns and the checks below report the failure.
    secondsUntil([&] { return dropReached() == 0 && pc->enabled(); }, 60);
    EXPECT_EQ(dropReached(), 0);
    EXPECT_TRUE(pc->enabled() && mover->enabled());
}

constexpr Vec3 kPortal{6, 1.5f, 6};
constexpr Vec3 kExit1{-10, 0.92f, 0};
constexpr Vec3 kExit2{-10, 0.92f, 10};

struct PortalTest : WorldTest {
    PortalTeleport* portal = nullptr;
    ParticleEffect *fire = nullptr, *light = nullptr, *idle = nullptr;
    ClipPlayer* screenFade = nullptr;
    Label* caption = nullptr;

    // The language is stored before anything is created; with null the key is not written at all.
    void build(bool isOn, const char* language = nullptr) {
        if (language) prefs(world).setString("Language", language);
        start();
        auto batch = world.deferCreation();
        SceneObject* o = volume("Portal", kPortal);
        fire = world.createObject("Fire")->add<ParticleEffect>();
        // Fire and circle are set to play by themselves, so the creation test passes only if the
        // portal puts them out.
        fire->playOnAwake = true;
        light = world.createObject("LightCircle")->add<ParticleEffect>();
        light->playOnAwake = true;
        idle = world.createObject("Idle")->add<ParticleEffect>();
        screenFade = world.createObject("Fade")->add<ClipPlayer>();
        screenFade->clips = {"fade"};
        caption = world.createObject("Caption")->add<Label>();
        // A text that matches none of the captions, so it shows whether the portal wrote to the
        // label.
        caption->text = "before";
        portal = o->add<PortalTeleport>();
        portal->player = player;
        portal->friend_ = friendObject;
        portal->plPoint = point("Exit1", kExit1);
        portal->plPoint2 = point("Exit2", kExit2);
        portal->isOn = isOn;
        portal->fireS = fire;
        portal->lightCircle = light;
        portal->portal = idle;
        portal->animator = screenFade;
        portal->txt = caption;
    }
    void use() {
        walkTo(kPortal - Vec3(0, 0.58f, 0));
        // The light and fire phases follow one another, so a use lasts their sum; the extra 0.05 s
        // is three frames of margin.
        world.runGameSeconds(PortalTeleport::kLightSeconds + PortalTeleport::kFireSeconds + 0.05);
    }
};

TEST_F(PortalTest, AtCreationOnlyTheIdlePortalBurns) {
    build(true);
    EXPECT_TRUE(idle->isPlaying());
    EXPECT_FALSE(fire->isPlaying());
    EXPECT_FALSE(light->isPlaying());
}

TEST_F(PortalTest, AUseLightsTheCircleThenFadesAndBurnsThenLeadsOut) {
    build(true);
    walkTo(kPortal - Vec3(0, 0.58f, 0));
    EXPECT_FALSE(agent->enabled());
    EXPECT_FALSE(pc->enabled());
    EXPECT_FALSE(mover->enabled());
    EXPECT_TRUE(light->isPlaying());
    EXPECT_FALSE(fire->isPlaying());

    // Each wait starts where the one before ended, so the two phases are measured separately.
    EXPECT_NEAR(secondsUntil([&] { return fire->isPlaying(); }), PortalTeleport::kLightSeconds, 1.0 / 60 + 1e-3);
    EXPECT_EQ(screenFade->lastPlayed(), "fade");
    EXPECT_EQ(caption->text, "Teleport to destination");
    EXPECT_FALSE(pc->enabled());

    EXPECT_NEAR(secondsUntil([&] { return pc->enabled(); }), PortalTeleport::kFireSeconds, 1.0 / 60 + 1e-3);
    EXPECT_TRUE(mover->enabled());
    EXPECT_TRUE(near(player->transform().position(), kExit1, 0.05f));
    EXPECT_TRUE(idle->isPlaying());
    EXPECT_FALSE(fire->isPlaying());
    EXPECT_FALSE(light->isPlaying());
    EXPECT_FALSE(agent->enabled()) << "the friend waits for a scene event";
}

class PortalAlternation : public PortalTest, public ::testing::WithParamInterface<bool> {};

// With isOn true the first use leads to kExit1 and flips the flag to false, the second leads to
// kExit2 and flips it back. Starting from false gives the same two exits in the other order.
TEST_P(PortalAlternation, TwoUsesLeadOutFirstAtOneExitThenAtTheOther) {
    const bool isOn = GetParam();
    build(isOn);
    use();
    EXPECT_TRUE(near(player->transform().position(), isOn ? kExit1 : kExit2, 0.05f));
    EXPECT_EQ(portal->isOn, !isOn);
    use();
    EXPECT_TRUE(near(player->transform().position(), isOn ? kExit2 : kExit1, 0.05f));
    EXPECT_EQ(portal->isOn, isOn);
}

INSTANTIATE_TEST_SUITE_P(FirstExit, PortalAlternation, ::testing::Bool());

TEST_F(PortalTest, TheSceneEventsReleaseTheFriendAtAnExit) {
    build(true);
    use();
    // The first use has turned isOn from true to false, so the event matching the new state brings
    // the friend to kExit1, where the player just came out. After the second use the same holds
    // for IsOnTRUE and kExit2.
    portal->IsOnFALSE();
    EXPECT_TRUE(agent->enabled());
    // The exit point is 0.92 above the floor, so a tolerance of 1 still accepts a friend standing
    // on the floor right below it.
    EXPECT_TRUE(near(friendObject->transform().position(), kExit1, 1.0f));
    use();
    portal->IsOnTRUE();
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(near(friendObject->transform().position(), kExit2, 1.0f));
}

TEST(PortalCaption, EachLanguageHasItsCaptionAndAnUnknownCodeNone) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "Teleport to destination"},
        {"Eng", "Teleport to destination"},
        {"Ru", "Телепорт к месту назначения"},
        {"Polski", "Teleportuj się do miejsca przeznaczenia"},
        {"Ind", "Teleportasi ke tujuan"},
        {"Ukr", "Телепорт до місця призначення"},
        {"Span", "Teletransportarse al destino"},
    };
    for (auto [code, text] : cases) {
        ASSERT_NE(PortalTeleport::caption(code), nullptr) << code;
        EXPECT_STREQ(PortalTeleport::caption(code), text) << code;
    }
    // Codes are matched with their case: "Eng" has a caption, "eng" has none.
    EXPECT_EQ(PortalTeleport::caption("eng"), nullptr);
}

TEST_F(PortalTest, TheStoredLanguageChoosesTheCaption) {
    build(true, "Ukr");
    use();
    EXPECT_EQ(caption->text, "Телепорт до місця призначення");
}

TEST_F(PortalTest, AnUnknownStoredLanguageLeavesTheTextAsItWas) {
    // caption() has no text for this code, and the portal must then keep the label's old text
    // rather than clear it.
    build(true, "Klingon");
    use();
    EXPECT_EQ(caption->text, "before");
}

}  // namespace
