// The passage between the house and the garden: what it sets at the moment the player walks in,
// the 4-second transition at every time scale, the friend carried to his point on the mesh, the
// mimic taken away and the wandless friend after a push.
#include "WorldFixture.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/physics/PhysicsBody.h"

using namespace engine;
using namespace world_fixture;

namespace {

// The player enters at this point lowered by 0.58, which gives y = 0.92, the same height as the
// garden point he is moved to.
constexpr Vec3 kPassage{6, 1.5f, -6};
constexpr Vec3 kGardenPoint{-8, 0.92f, 10};
constexpr Vec3 kGardenFacing{0, 90, 0};
constexpr Vec3 kFriendGardenPoint{8, 0, 10};

// Holds one passage and everything it switches, so tests can compare states before, during and
// after the transition. Entering starts it, and from then on the passage advances with game time
// alone.
struct PassageTest : WorldTest {
    Teleport* passage = nullptr;
    SceneObject* cutScene = nullptr;
    SceneObject* items = nullptr;
    ClipPlayer* fade = nullptr;
    AudioSource* bgMusic = nullptr;
    SceneObject* gardenPatrol = nullptr;
    SceneObject* housePatrol = nullptr;

    // The first two flags choose the passage's direction. Leaving out the friend also leaves ai
    // null and the passages closed.
    void build(bool toGarden, bool toHouse, bool withFriend = true) {
        start(withFriend);
        auto batch = world.deferCreation();
        SceneObject* o = volume("Passage", kPassage);
        passage = o->add<Teleport>();
        cutScene = world.createObject("CutScene");
        // The cut scene starts off and the items start on, the reverse of their states during the
        // transition, so both switches can be observed.
        cutScene->setActive(false);
        items = world.createObject("Items");
        fade = world.createObject("Fade")->add<ClipPlayer>();
        fade->clips = {"fadeCutscane"};
        bgMusic = world.createObject("BgMusic")->add<AudioSource>();
        passage->cutScane = cutScene;
        passage->pointToTel = point("GardenPoint", kGardenPoint, kGardenFacing);
        passage->pointToTelFriend = point("FriendGardenPoint", kFriendGardenPoint);
        passage->items = items;
        passage->uiElementsFade = fader;
        passage->fade = fade;
        passage->player = player;
        passage->friend_ = friendObject;
        passage->isToGarden = toGarden;
        passage->isToHouse = toHouse;
        passage->bgMusic = bgMusic;
        // The garden and the house get separate clips, so the clip on the music source shows which
        // side was chosen.
        passage->wind = silence(2);
        passage->bgMus = silence(3);
        // Each list holds a single point, so whichever one the friend is sent to tells which list
        // it came from.
        if (ai) {
            gardenPatrol = point("GardenPatrol", {10, 0, 12});
            housePatrol = point("HousePatrol", {-10, 0, -12});
            ai->pointsGarden = {gardenPatrol};
            ai->points = {housePatrol};
        }
    }
    void enter() { walkTo(kPassage - Vec3(0, 0.58f, 0)); }
    // Not the opposite of controlsOn(): if only some of the three components are enabled, both
    // return false.
    bool controlsOff() const { return !pc->enabled() && !look->enabled() && !mover->enabled(); }
    bool controlsOn() const { return pc->enabled() && look->enabled() && mover->enabled(); }
};

TEST_F(PassageTest, TheFriendsCreationAllowsThePassages) {
    // The flag is static and outlives a single level, so this checks that it is down before the
    // friend's creation raises it.
    EXPECT_FALSE(Teleport::canGo);
    build(true, false);
    EXPECT_TRUE(Teleport::canGo);
}

TEST_F(PassageTest, BeforeTheFriendIsCreatedThePlayerWalksThrough) {
    build(true, false, false);
    // Set to the value that a garden passage would clear, so a passage that opened by mistake
    // would show here.
    EnemyAIController::isHouse = true;
    enter();
    EXPECT_TRUE(controlsOn());
    EXPECT_FALSE(cutScene->activeSelf());
    EXPECT_TRUE(EnemyAIController::isHouse);
    EXPECT_FALSE(bgMusic->isPlaying());
    EXPECT_EQ(passage->state(), Teleport::State::Idle);
}

TEST_F(PassageTest, EnteringTheGardenSetsTheGardenInForcePlaysTheWindAndFreezesEveryone) {
    build(true, false);
    // Both flags start at the opposite of what the garden requires, so the checks below cannot
    // pass on old values.
    EnemyAIController::isGarden = false;
    EnemyAIController::isHouse = true;
    SceneObject* mimic = world.createObject("Mimic");
    mimic->setTag("Mimic");
    frames(2);
    // The controls must be visible first, or finding them hidden after the entry would prove
    // nothing.
    ASSERT_FALSE(controlsHidden());

    // No further game time is run after this, so everything checked below belongs to the moment of
    // entry and not to the later phases.
    enter();

    EXPECT_TRUE(EnemyAIController::isGarden);
    EXPECT_FALSE(EnemyAIController::isHouse);
    EXPECT_EQ(bgMusic->clip, passage->wind);
    EXPECT_TRUE(bgMusic->isPlaying());
    EXPECT_EQ(ai->point.get(), gardenPatrol) << "the new patrol point lies in the garden";
    EXPECT_TRUE(cutScene->activeSelf());
    EXPECT_FALSE(items->activeSelf());
    EXPECT_TRUE(controlsOff());
    EXPECT_FALSE(agent->enabled());
    EXPECT_TRUE(controlsHidden());
    EXPECT_EQ(world.findByTag("Mimic"), nullptr) << "removed by the end of the frame it fired in";
    EXPECT_EQ(passage->state(), Teleport::State::Transition);
}

// Covers the passage to the house alone and the one with both flags set. In the second case the
// house wins.
struct HouseCase {
    bool toGarden, toHouse;
};
class PassageDirection : public PassageTest, public ::testing::WithParamInterface<HouseCase> {};

TEST_P(PassageDirection, EnteringTheHouseSetsTheHouseInForceWithTheHouseMusic) {
    build(GetParam().toGarden, GetParam().toHouse);
    enter();
    EXPECT_FALSE(EnemyAIController::isGarden);
    EXPECT_TRUE(EnemyAIController::isHouse);
    EXPECT_EQ(bgMusic->clip, passage->bgMus);
    EXPECT_TRUE(bgMusic->isPlaying());
    EXPECT_EQ(ai->point.get(), housePatrol);
}

INSTANTIATE_TEST_SUITE_P(HouseOrBoth, PassageDirection,
                         ::testing::Values(HouseCase{false, true}, HouseCase{true, true}));

// The whole passage in game seconds: the fade at 1, the arrival at 2.5, the controls at 4.
class PassageTiming : public PassageTest, public ::testing::WithParamInterface<float> {};

// Each wait is counted from the end of the one before: 1 s to the fade, 1.5 s more to the arrival
// and 1.5 s more to the controls, 4 s in all.
TEST_P(PassageTiming, TheArrivalComesAtTwoAndAHalfSecondsAndTheControlsAtFour) {
    build(true, false);
    enter();
    // Set only after the entry, so the walk into the passage runs at normal speed and just the
    // transition is scaled.
    world.setTimeScale(GetParam());
    const double tolerance = 1.0 / 60 + 1e-3;  // one frame of game time

    EXPECT_NEAR(secondsUntil([&] { return fade->lastPlayed() == "fadeCutscane"; }), Teleport::kSceneSeconds, tolerance);
    EXPECT_TRUE(cutScene->activeSelf());
    EXPECT_TRUE(controlsOff());

    // The player's controller coming back on serves as the sign of arrival, and the positions are
    // read in that same moment, before anyone has moved far.
    const double arrival = secondsUntil([&] { return pc->enabled(); });
    EXPECT_NEAR(arrival, Teleport::kFadeSeconds, tolerance);
    EXPECT_TRUE(near(player->transform().position(), kGardenPoint, 0.05f));
    EXPECT_TRUE(near(friendObject->transform().position(), kFriendGardenPoint, 0.3f));
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(controlsOn());
    EXPECT_FALSE(cutScene->activeSelf());
    EXPECT_TRUE(items->activeSelf());
    EXPECT_TRUE(controlsHidden()) << "the controls come back only 1.5 s after the arrival";

    EXPECT_NEAR(secondsUntil([&] { return !controlsHidden(); }), Teleport::kControlsSeconds, tolerance);
    EXPECT_EQ(passage->state(), Teleport::State::Idle);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, PassageTiming, ::testing::Values(1.0f, 10.0f, 100.0f));

TEST_F(PassageTest, TheFriendWalksOnFromHisNewPointAndThePlayerKeepsTheGivenFacing) {
    build(true, false);
    enter();
    // This is 1 + 1.5 + 0.05 = 2.55 s, just past the arrival but well before the controls return
    // at 4 s.
    world.runGameSeconds(Teleport::kSceneSeconds + Teleport::kFadeSeconds + 0.05);
    ai->PATROL();
    const Vec3 arrived = friendObject->transform().position();
    world.runGameSeconds(2);
    const Vec3 now = friendObject->transform().position();
    EXPECT_GT(glm::distance(now, arrived), 0.5f) << "he walks on the mesh from the garden point";
    // The patrol point is 2 units away on both x and z, about 2.83 in a straight line. Checking
    // that this distance shrinks shows that he heads for the point and does not merely drift.
    EXPECT_LT(glm::distance(now, gardenPatrol->transform().position()),
              glm::distance(arrived, gardenPatrol->transform().position()));
    EXPECT_NEAR(player->transform().eulerAngles().y, kGardenFacing.y, 0.1f)
        << "the look does not turn the player back to the old facing";
}

TEST_F(PassageTest, APushedFriendComesOutWithoutHisWand) {
    build(true, false);
    SceneObject* wand = world.createObject("Wand", friendObject);
    ai->wands = {wand};
    // The push leaves the friend fallen and marked as dead. The asserts confirm both, since the
    // passage is expected to clear them on arrival.
    ai->Kick();
    ASSERT_TRUE(friendAnim->getBool("fell"));
    ASSERT_TRUE(PlayerController::isFriendDead);

    enter();
    world.runGameSeconds(Teleport::kSceneSeconds + Teleport::kFadeSeconds + 0.05);

    EXPECT_FALSE(friendAnim->getBool("fell"));
    // The loss of the wand has to agree in three places: the controller's flag, the animator's
    // bool and the wand object itself.
    EXPECT_TRUE(ai->noWand);
    EXPECT_TRUE(friendAnim->getBool("noWand"));
    EXPECT_FALSE(wand->activeSelf());
    EXPECT_FLOAT_EQ(agent->speed, 1);
    EXPECT_FALSE(PlayerController::isFriendDead);
}

// The counterpart of the pushed case: the same passage without a fall must leave the wand state
// alone.
TEST_F(PassageTest, AFriendStandingHisGroundKeepsHisWand) {
    build(true, false);
    enter();
    world.runGameSeconds(Teleport::kSceneSeconds + Teleport::kFadeSeconds + 0.05);
    EXPECT_FALSE(ai->noWand);
    EXPECT_FALSE(friendAnim->getBool("noWand"));
}

TEST_F(PassageTest, OnlyThePlayerOpensThePassageAndItCanBeUsedAgain) {
    build(true, false);
    SceneObject* box = point("Crate", kPassage);
    box->add<BoxCollider>()->size = Vec3(0.5f);
    box->add<PhysicsBody>();
    steps(3);
    EXPECT_EQ(passage->state(), Teleport::State::Idle);
    // The crate is taken away before the player walks in, so the entry that follows is his alone.
    world.remove(box);

    enter();
    // Just past the full 4 seconds, so the passage is idle again and can accept a new entry.
    world.runGameSeconds(4.1);
    // Cleared by hand, so the flag can be true again only if the second entry really fired.
    EnemyAIController::isGarden = false;
    enter();
    EXPECT_TRUE(EnemyAIController::isGarden);
    EXPECT_EQ(passage->state(), Teleport::State::Transition);
}

}  // namespace
