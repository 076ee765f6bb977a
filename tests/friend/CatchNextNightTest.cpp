// A catch that is not the last: what it freezes and empties, what the next night resets and keeps,
// the 1.5 and 6 second delays, and the catches that never happen.
#include "CatchFixture.h"

#include "friend/Respawn.h"

using namespace engine;
using catch_fixture::Level;

namespace {

bool near(Vec3 a, Vec3 b) { return glm::distance(a, b) < 1e-3f; }

// Counts active objects only, since tag lookup passes over inactive ones.
int countTagged(World& w, const char* tag) { return int(w.findAllByTag(tag).size()); }

// Counts active objects tagged Item whose Item component refers to this kind; a tagged object
// without the component is passed over.
int countItemsOf(World& w, const ItemRef& kind) {
    int n = 0;
    for (SceneObject* o : w.findAllByTag("Item"))
        if (auto* item = o->get<Item>(); item && item->item == kind) ++n;
    return n;
}

// Covers the moment of the catch only. FriendMagic is not called, so the next night never begins
// and the frozen state can be read at leisure.
TEST(Catch, FreezesTheCrouchedPlayerStandsThemUpAndEmptiesBothHands) {
    Level level("easy");
    level.inventory->AddItem(level.kinds.at("B"), 1);
    level.inventory->AddItem(level.kinds.at("C"), 1);
    level.hold("B");
    level.hold("C", true);
    level.pc->Crouch();
    ASSERT_TRUE(level.pc->isCrouch);
    SceneObject* mimic = level.world.createObject("Mimic");
    mimic->setTag("Mimic");
    // These flags are static and the Level constructor does not reset them. Setting both to the
    // opposite of the expected result proves that the catch wrote them.
    EnemyAIController::isGarden = true;
    EnemyAIController::isHouse = false;

    level.walkIntoFriend();
    // Taken before the next step, as the reference point for the friend's heading and for where
    // the dropped items lie.
    const Vec3 caughtAt = level.player->transform().position();
    level.steps(1);

    EXPECT_FALSE(level.pc->isCrouch);
    EXPECT_FLOAT_EQ(level.pc->m_WalkSpeed, 2.9f);
    EXPECT_FALSE(level.pc->enabled());
    EXPECT_FALSE(level.look->enabled());
    EXPECT_FALSE(level.mover->enabled());
    EXPECT_FALSE(level.raycast->enabled());
    EXPECT_TRUE(level.turn->enabled());
    EXPECT_FALSE(level.ai->enabled());
    EXPECT_FALSE(level.agent->enabled());
    EXPECT_FALSE(level.stick->enabled()) << "controls hidden";
    // Tag lookup sees active objects only, so this holds whether the object was removed or
    // switched off.
    EXPECT_EQ(level.world.findByTag("Mimic"), nullptr);
    EXPECT_TRUE(EnemyAIController::isHouse);
    EXPECT_FALSE(EnemyAIController::isGarden);
    EXPECT_FALSE(level.catcher->page->activeSelf());
    EXPECT_TRUE(level.catcher->bgMusic->isPlaying());
    EXPECT_EQ(level.catcher->bgMusic->clip, level.catcher->bgMus);
    EXPECT_TRUE(level.catcher->ambientHit->isPlaying());
    EXPECT_TRUE(level.cameraAnim->isTriggerSet("magicAttack"));
    EXPECT_TRUE(level.cameraAnim->isTriggerSet("mimicOff"));
    EXPECT_FALSE(level.cameraAnim->getBool("walk1"));
    EXPECT_TRUE(level.friendAnim->isTriggerSet("MagicAttack"));

    // The friend turns about the vertical only, towards where the player stands.
    Vec3 toPlayer = caughtAt - level.enemy->transform().position();
    // The player stands 0.08 lower than the friend; dropping the height leaves the heading alone
    // to compare. A dot product above 0.999 allows about 2.5 degrees of error.
    toPlayer.y = 0;
    EXPECT_GT(glm::dot(level.enemy->transform().forward(), glm::normalize(toPlayer)), 0.999f);
    EXPECT_NEAR(level.enemy->transform().forward().y, 0, 1e-5f);

    for (int i = 0; i < 2; ++i) EXPECT_TRUE(level.slot[i]->isEmpty) << "slot " << i;
    EXPECT_FALSE(level.hands["B"].right->activeSelf());
    EXPECT_FALSE(level.hands["C"].left->activeSelf());
    // Exactly one of each: emptying a hand must put its item back into the world, neither
    // destroying it nor dropping it twice.
    EXPECT_EQ(countItemsOf(level.world, level.kinds.at("B")), 1);
    EXPECT_EQ(countItemsOf(level.world, level.kinds.at("C")), 1);
    for (SceneObject* o : level.world.findAllByTag("Item"))
        EXPECT_LT(glm::distance(o->transform().position(), caughtAt), 3.0f) << "dropped where the player was caught";
}

TEST(Catch, TheNextNightBeginsOneAndAHalfSecondsAfterTheFriendsMagic) {
    Level level("normal");
    level.walkIntoFriend();
    // From here to the height change, the test spoils state that the next night has to put right:
    // blood screen and door showing, camera rig lowered to 0.3, capsule height at 0.
    level.catcher->bloodScreen->setActive(true);
    level.catcher->door->setActive(true);
    level.pc->camRC->transform().setLocalPosition({0, 0.3f, 0});
    level.mover->height = 0;
    level.catcher->magicOn();
    level.catcher->cameraOff();
    level.catcher->FriendMagic();
    EXPECT_TRUE(level.catcher->_FriendMagic->isPlaying("FriendMagic"));

    // The catch disabled the player controller, so its return marks the start of the night. The
    // helper gives up after 10 game seconds, and the upper bound below then fails.
    const double waited = level.untilNextNight();
    EXPECT_GE(waited, 1.5);
    // The slack is one and a half frames: 1.5 s is 90 frames, a 91st (1.517 s) still passes and a
    // 92nd (1.533 s) does not.
    EXPECT_LT(waited, 1.5 + 1.5 / 60);
    EXPECT_TRUE(near(level.player->transform().position(), catch_fixture::kWakeUp));
    EXPECT_TRUE(near(level.enemy->transform().position(), catch_fixture::kFriendNight));
    EXPECT_TRUE(level.pc->enabled());
    EXPECT_TRUE(level.look->enabled());
    EXPECT_TRUE(level.mover->enabled());
    EXPECT_FLOAT_EQ(level.pc->m_WalkSpeed, 4.5f);
    EXPECT_FLOAT_EQ(level.mover->height, 1.8f);
    // Both objects are children of the player, so equal world positions mean that the rig went
    // from local height 0.3 back to the standing point at 0.8.
    EXPECT_TRUE(near(level.pc->camRC->transform().position(), level.camPointUnCrouch->transform().position()));
    EXPECT_TRUE(level.cameraAnim->isTriggerSet("dead"));
    EXPECT_FALSE(level.catcher->bloodScreen->activeSelf());
    EXPECT_FALSE(level.catcher->door->activeSelf());
    EXPECT_TRUE(level.ai->enabled());
    // Still waking: no look targeting, no controls, the friend stands still and cannot catch.
    EXPECT_FALSE(level.raycast->enabled());
    EXPECT_FALSE(level.agent->enabled());
    EXPECT_FALSE(level.stick->enabled()) << "controls hidden";
    // Normal mode starts at three, and this catch took one.
    EXPECT_EQ(level.catcher->nightsToDarkRitual, 2);
    // The helper places the player beside the friend's present position, so this is a real entry
    // into the volume at his new place. It must not cost a second night.
    level.walkIntoFriend();
    EXPECT_EQ(level.catcher->nightsToDarkRitual, 2);

    // The walk above took two fixed steps, 0.04 s, so this ends near 5.74 s, before the 6 second
    // mark. The 0.35 s further down carries it to about 6.09 s, past the mark.
    level.world.runGameSeconds(5.7);
    EXPECT_FALSE(level.raycast->enabled());
    EXPECT_TRUE(level.catcher->attacked);

    level.world.runGameSeconds(0.35);
    EXPECT_TRUE(level.raycast->enabled());
    EXPECT_TRUE(level.agent->enabled());
    EXPECT_TRUE(level.ai->enabled());
    EXPECT_TRUE(level.stick->enabled()) << "controls back";
    // The player has stood in the volume since the walk above, yet arming catches nobody, because
    // only an entry counts. That is why the player has to walk away before the next touch.
    EXPECT_EQ(level.catcher->state(), DeadTrigget::State::Armed);

    // Armed again: the next touch is the next catch.
    level.walkAway();
    level.walkIntoFriend();
    EXPECT_TRUE(level.catcher->attacked);
    EXPECT_EQ(level.catcher->nightsToDarkRitual, 1);
}

TEST(Catch, TheFirstNextNightPutsBackTheFirstKindAndLaterOnesTheSecond) {
    // Easy mode allows four nights, so three catches in a row all stay short of the last one.
    Level level("easy");
    ItemRef guria = level.catcher->guria, hammer = level.catcher->hammer;
    auto placeItems = [&] {
        level.item("A", {20, 0.2f, 20});
        level.item("Hammer", {21, 0.2f, 20});
        level.item("Key", {22, 0.2f, 20});
        level.world.createObject("Planted")->setTag("CaughRespawn");
        level.world.createObject("Planted")->setTag("CaughRespawn");
    };
    // The first four numbers are running totals in the world after that night. The markers value
    // is added to the night index instead, because one unused marker builds up each night.
    struct Night {
        int guriaLeft, hammerLeft, res1, res2, markers;
    };
    // Each night places one more of each kind and two markers before the catch.
    const Night expected[] = {{0, 1, 1, 0, 1}, {1, 0, 1, 1, 1}, {2, 0, 1, 2, 1}};
    for (int night = 0; night < 3; ++night) {
        placeItems();
        level.steps(1);
        level.walkIntoFriend();
        // Runs through both delays with 0.05 s to spare on each, so the catcher is armed again
        // before the next round.
        level.sleepThroughNight();
        level.walkAway();
        const Night& e = expected[night];
        const std::string at = "after next night " + std::to_string(night + 1);
        EXPECT_EQ(level.catcher->ran, night + 1) << at;
        // The first night clears this kind and later nights leave it, so the single items placed
        // in rounds two and three add up: 0, 1, 2.
        EXPECT_EQ(countItemsOf(level.world, guria), e.guriaLeft) << at;
        // The hammer from round one survives the first night. The second night clears it together
        // with the new one, two in all, and the third clears the one placed then.
        EXPECT_EQ(countItemsOf(level.world, hammer), e.hammerLeft) << at;
        EXPECT_EQ(countItemsOf(level.world, level.kinds.at("Key")), night + 1) << at << ": other items stay";
        EXPECT_EQ(countTagged(level.world, "Respawned1"), e.res1) << at;
        EXPECT_EQ(countTagged(level.world, "Respawned2"), e.res2) << at;
        // Two markers arrive and one goes: 2 - 1 = 1, then 1 + 2 - 1 = 2, then 2 + 2 - 1 = 3.
        EXPECT_EQ(countTagged(level.world, "CaughRespawn"), night + e.markers) << at << ": one marker goes a night";
    }
    EXPECT_EQ(level.catcher->nightsToDarkRitual, 1);
}

TEST(Catch, RecreatedContentStandsAtTheWorldOriginWithNoRotation) {
    Level level("hard");
    level.walkIntoFriend();
    level.sleepThroughNight();
    SceneObject* made = level.world.findByTag("Respawned1");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(near(made->transform().position(), Vec3(0)));
    // The dot product of two unit quaternions is 1 when they are equal, so this compares the whole
    // rotation in one number.
    EXPECT_NEAR(glm::dot(made->transform().rotation(), quat::identity), 1, 1e-6f);
}

TEST(Catch, IgnoresAHiddenPlayerAKickedFriendAndAnythingNotThePlayer) {
    enum class Why { Hidden, Kicked, NotPlayer, Disabled };
    for (Why why : {Why::Hidden, Why::Kicked, Why::NotPlayer, Why::Disabled}) {
        Level level("easy");
        // Set after the Level is built, because its constructor clears this static flag. The
        // destructor clears it again, so the case does not leak into the next one.
        if (why == Why::Hidden) EnemyAIController::isPlayerHide = true;
        if (why == Why::Kicked) level.ai->isKicked = true;
        if (why == Why::NotPlayer) level.player->setTag("Untagged");
        if (why == Why::Disabled) level.catcher->setEnabled(false);
        level.walkIntoFriend();
        // Together with the two steps of the walk, the player spends twelve steps in the volume,
        // so a catch that was only delayed would show as well.
        level.steps(10);
        const int c = int(why);
        EXPECT_FALSE(level.catcher->attacked) << c;
        // Four is the starting count of easy mode, so no night was used up.
        EXPECT_EQ(level.catcher->nightsToDarkRitual, 4) << c;
        EXPECT_TRUE(level.pc->enabled()) << c;
        EXPECT_FALSE(level.catcher->ambientHit->isPlaying()) << c;
    }
}

TEST(Catch, AHiddenPlayerIsCaughtOnlyByATouchAfterComingOut) {
    Level level("hard");
    EnemyAIController::isPlayerHide = true;
    // The entry happens while the player is hidden and is dropped, not remembered: clearing the
    // flag later does not bring the catch back.
    level.walkIntoFriend();
    EXPECT_FALSE(level.catcher->attacked);
    // Staying in the volume is no new touch.
    EnemyAIController::isPlayerHide = false;
    level.steps(5);
    EXPECT_FALSE(level.catcher->attacked);
    level.walkAway();
    level.walkIntoFriend();
    EXPECT_TRUE(level.catcher->attacked);
}

TEST(FriendAnimationEvents, DriveTheFootstepTheAnimatorsSpeedTheCameraTurnAndTheAura) {
    Level level;
    level.catcher->Step();
    // The fixture never assigns MainAudioSource, so the component must have found the source on
    // its own object by itself.
    EXPECT_EQ(level.catcher->MainAudioSource, level.friendVoice);
    EXPECT_FLOAT_EQ(level.friendVoice->volume, 0.3f);
    EXPECT_EQ(level.friendVoice->clip, level.catcher->AudioSourceWalk);
    EXPECT_TRUE(level.friendVoice->isPlaying());

    level.catcher->slow();
    EXPECT_FLOAT_EQ(level.friendAnim->speed, 0.5f);
    level.catcher->Noslow();
    EXPECT_FLOAT_EQ(level.friendAnim->speed, 1);

    // Switched on by hand because no catch has happened here and the fixture leaves it off;
    // otherwise cameraOff would have nothing to change.
    level.turn->setEnabled(true);
    level.catcher->cameraOff();
    EXPECT_FALSE(level.turn->enabled());

    level.catcher->magicOn();
    EXPECT_TRUE(level.catcher->aura->isPlaying());
}

// Operations and fields are looked up by their text, so a renamed member that data still refers to
// by the old name would not be found. Renaming one means changing the lists here and the data
// together.
TEST(FriendAnimationEvents, AreOperationsThatAnimationDataCanNameBesideTheFieldsScenesSet) {
    const TypeInfo* info = Registry::instance().find("DeadTrigget");
    ASSERT_NE(info, nullptr);
    for (const char* op : {"Step", "slow", "Noslow", "cameraOff", "magicOn", "FriendMagic", "night1donotdeadLoad",
                           "night1donotdead", "Attack", "Jumpscare"})
        EXPECT_NE(info->op(op), nullptr) << op;
    for (const char* field :
         {"nightsToDarkRitual", "ran", "attacked", "enemyAIController", "_animator", "MainAudioSource",
          "AudioSourceWalk", "ambientHit", "bgMusic", "bgMus", "uiElementsFade", "player", "playerCam",
          "PlayerDeadNight", "friendPos", "bloodScreen", "page", "door", "guria", "hammer", "res1", "res2",
          "_FriendMagic", "aura", "mainCharMesh", "hipsMesh", "jumpscareMesh"})
        EXPECT_NE(info->field(field), nullptr) << field;
    EXPECT_NE(Registry::instance().find("DeadCutScane")->op("On"), nullptr);
    EXPECT_NE(Registry::instance().find("DeadCutScane")->field("deadpanel"), nullptr);
    for (const char* field : {"res1", "res2", "res3", "res4", "res5", "RespawnCounter"})
        EXPECT_NE(Registry::instance().find("Respawn")->field(field), nullptr) << field;
}

TEST(Respawn, EachDrawKeepsItsVariantAndTheFourthAnswersTwoDraws) {
    // Indexed by the draw. Draws 0 and 4 both keep variant 4, while 1, 2, 3 and 5 keep the variant
    // of their own number.
    const int kept[6] = {4, 1, 2, 3, 4, 5};
    for (int draw = 0; draw < 6; ++draw) EXPECT_EQ(Respawn::keptVariant(draw), kept[draw]) << draw;
}

TEST(Respawn, KeepsExactlyOneVariantAtEveryLoad) {
    int seen[6] = {};
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        World world(seed);
        // Holds back the component hooks until all five variants are assigned. finish is called
        // explicitly because the batch stays in scope while the world is stepped.
        auto batch = world.deferCreation();
        SceneObject* variants[5];
        for (int i = 0; i < 5; ++i) variants[i] = world.createObject("Variant" + std::to_string(i + 1));
        auto* respawn = world.createObject("Respawn")->add<Respawn>();
        respawn->res1 = variants[0];
        respawn->res2 = variants[1];
        respawn->res3 = variants[2];
        respawn->res4 = variants[3];
        respawn->res5 = variants[4];
        batch.finish();
        world.step(0.02f);

        // These are assertions that end the test, because the value indexes the six-element array
        // just below.
        ASSERT_GE(respawn->RespawnCounter, 0);
        ASSERT_LE(respawn->RespawnCounter, 5);
        ++seen[respawn->RespawnCounter];
        // Name lookup returns active objects only, so this counts the variants still present in
        // play.
        int left = 0;
        for (int i = 0; i < 5; ++i)
            if (world.findByName("Variant" + std::to_string(i + 1))) ++left;
        EXPECT_EQ(left, 1) << "seed " << seed;
        const std::string keptName = "Variant" + std::to_string(Respawn::keptVariant(respawn->RespawnCounter));
        EXPECT_NE(world.findByName(keptName), nullptr) << "seed " << seed;
    }
    // The seeds are fixed, so the outcome repeats from run to run. Were the six draws equally
    // likely, 60 seeds would miss one of them only about once in ten thousand tries.
    for (int draw = 0; draw < 6; ++draw) EXPECT_GT(seen[draw], 0) << "draw " << draw << " never came";
}

}  // namespace
