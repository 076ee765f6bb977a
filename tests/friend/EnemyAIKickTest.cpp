/*
 * Follows a push from the player's use action to the friend lying on the floor, then checks the
 * table of modes and the functions that read the stored mode. The push runs in the interaction's
 * house, where the view must rest on the target before Use does anything to him. Its outcome is
 * partly held in statics, which outlive the world of a test. Only the EnemyAITest fixture resets
 * them, so the house test clears them itself.
 */
#include "tests/friend/EnemyAIFixture.h"
#include "tests/interaction/InteractionFixture.h"

#include "friend/DeadTrigget.h"
#include "game/DifficultyMode.h"
#include "interaction/Raycast.h"

using namespace engine;
using enemy_fixture::EnemyAITest;
using State = EnemyAIController::State;

namespace {

// Borrowed pointers into the house's world, good only while that house lives.
struct KickedFriend {
    SceneObject* object;
    EnemyAIController* ai;
    NavAgent* agent;
    Animator* anim;
    CapsuleCollider* body;
    DeadTrigget* catcher;
};

// The friend in the interaction's house, his push target one metre in front of the player's eyes.
KickedFriend friendIn(fixture::House& h) {
    // The batch closes when the function returns, so the push target and the raycast's enemy are
    // linked before the friend's components start.
    auto batch = h.world.deferCreation();
    KickedFriend f{};
    f.object = h.world.createObject("Friend");
    f.object->setTag("AI");
    f.object->transform().setPosition({0, 0, 3});
    f.agent = f.object->add<NavAgent>();
    f.anim = f.object->add<Animator>();
    f.body = f.object->add<CapsuleCollider>();
    f.object->add<FieldOfView>();
    f.catcher = f.object->add<DeadTrigget>();
    f.ai = f.object->add<EnemyAIController>();
    f.ai->kickTrigger = h.box("KickTrigger", "TriggerKick", {0, 1.6f, 2}, f.object);
    h.raycast->enemy = f.object;
    return f;
}

}  // namespace

TEST(EnemyAIKick, ThePushFromTheUseActionKnocksTheFriendOverOnce) {
    // Set before the house is built, since a value left by an earlier test would otherwise be
    // there when the friend is created.
    EnemyAIController::isPlayerHide = false;
    PlayerController::isFriendDead = false;
    fixture::House h;
    SceneObject* korpus = h.box("Korpus", "Untagged", {5, 0.5f, 5});
    h.raycast->korpusBtn = korpus;
    // Retagged so that the "Untagged" expected after the push can only have come from the push.
    korpus->setTag("TriggerKick");
    KickedFriend f = friendIn(h);
    h.box("Backdrop", "Untagged", {0, 1.6f, 6});  // what the view falls on once the target is gone
    h.lookAt({0, 1.6f, 2});
    ASSERT_EQ(h.promptText->text, "push");
    h.raycast->Use();

    // No frame has run since Use, so everything down to the hidden prompt happens within that one
    // call.
    EXPECT_TRUE(PlayerController::isFriendDead);
    EXPECT_TRUE(f.ai->isKicked);
    EXPECT_FALSE(f.agent->enabled());
    EXPECT_TRUE(f.anim->getBool("fell"));
    EXPECT_FALSE(f.body->enabled());
    EXPECT_FALSE(f.catcher->enabled()) << "a friend on the floor catches nobody";
    EXPECT_EQ(korpus->tag(), "Untagged");
    EXPECT_FALSE(h.prompt->activeSelf());
    // Removal takes effect at the end of a frame; until then the push target would still be found.
    h.frame();
    EXPECT_EQ(f.ai->kickTrigger.get(), nullptr) << "the push target is gone: no second push";
    h.lookAt({0, 1.6f, 2});
    EXPECT_FALSE(h.prompt->activeSelf());
    EXPECT_FALSE(h.raycast->kick);
    PlayerController::isFriendDead = false;
}

TEST_F(EnemyAITest, NoMimicIsSummonedAfterThePush) {
    start({0, 0.9f, 2});
    // The push comes before the first sight check. The player stands 6 m straight ahead, so the
    // chase does start afterwards, and its start is the moment that would otherwise summon a
    // mimic.
    ai->Kick();
    lookAndAct();
    EXPECT_EQ(ai->mystate, State::Chase) << "he still sees the player";
    EXPECT_EQ(mimics(), 0);
}

TEST(EnemyAIKick, EachModeHasItsNightsChaseSpeedDoorWaitAndPush) {
    struct Row {
        const difficulty::Mode& mode;
        const char* key;
        int nights;
        float speed;  // 0: the scene's value
        float doorWait;
        bool canPush;
    };
    const Row rows[] = {{difficulty::easy, "easy", 4, 2, 3, true},
                        {difficulty::normal, "normal", 3, 3, 2, true},
                        {difficulty::hard, "hard", 2, 4.3f, 1, true},
                        {difficulty::extreme, "extreme", 1, 8, 0.2f, false},
                        {difficulty::invisibilityPointion, "invisibilityPointion", 1, 0, 3, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.mode.key, r.key);
        EXPECT_EQ(r.mode.nights, r.nights) << r.key;
        // A mode without a chase speed reads as 0 here, which stands for "leave the scene's speed
        // alone" and not for a friend who cannot move.
        EXPECT_EQ(r.mode.chaseSpeed.value_or(0), r.speed) << r.key;
        EXPECT_EQ(r.mode.doorWait, r.doorWait) << r.key;
        EXPECT_EQ(r.mode.canPush, r.canPush) << r.key;
    }
}

TEST(EnemyAIKick, EachReaderKeepsItsOwnTestOfTheStoredFlag) {
    World w;
    Prefs& store = prefs(w);
    struct Case {
        const char* stored;  // nullptr: missing
        bool on, notOn, off;
    };
    // isNotOn is the plain opposite of isOn, but isOff wants exactly "false". A missing flag and
    // "True" are therefore neither on nor off, and swapping one test for the other changes what
    // happens on a fresh store.
    const Case cases[] = {{nullptr, false, true, false},
                          {"true", true, false, false},
                          {"false", false, true, true},
                          {"True", false, true, false}};
    // The missing row has to come first: nothing takes the key out again, and each later row
    // overwrites it.
    for (const Case& c : cases) {
        if (c.stored) store.setString("hard", c.stored);
        EXPECT_EQ(difficulty::isOn(store, difficulty::hard), c.on) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(difficulty::isNotOn(store, difficulty::hard), c.notOn) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(difficulty::isOff(store, difficulty::hard), c.off) << (c.stored ? c.stored : "missing");
    }
    // The last row left "True" under hard, which does not count as on.
    EXPECT_EQ(difficulty::firstOn(store), nullptr);
    store.setString("extreme", "true");
    store.setString("normal", "true");
    // Here the earlier mode wins. The catcher's own reading goes the other way and lets a later
    // flag override, so the two disagree when more than one flag is set.
    EXPECT_EQ(difficulty::firstOn(store), &difficulty::normal) << "the first in the menu's order";
}
