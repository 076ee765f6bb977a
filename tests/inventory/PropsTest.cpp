/*
 * Plays the house's props as a player would and checks what each leaves behind: tags, animator
 * triggers, messages, sounds and destroyed objects. Control usually runs from useAt through the
 * fixture's raycast to the component on the object in view, while trigger volumes are set off by
 * bodies that fall or fly into them. The builders lockedDoor, mound and kitchen wire a prop's
 * references inside a deferCreation batch, which has to end before game time is run. Effects that
 * take time are bracketed by running the world to just before and just after the moment they are
 * due. Each test builds its own House, so objects and messages do not carry over.
 */
#include "inventory/CartReader.h"
#include "inventory/Coins.h"
#include "inventory/DeveloperBuildConsoleManager.h"
#include "inventory/DeveloperBuildConsoleObject.h"
#include "inventory/DialogTrigger.h"
#include "inventory/Dirt.h"
#include "inventory/DoorBreak.h"
#include "inventory/KastrulaScript.h"
#include "inventory/LockedDoor.h"
#include "inventory/MagicPotionScript.h"
#include "inventory/MissingItemsTrigger.h"
#include "inventory/Padlock.h"
#include "inventory/Planka.h"
#include "inventory/PlitaOn.h"
#include "inventory/Vent.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/nav/NavAgent.h"
#include "platform/visual/MeshRenderer.h"
#include "tests/interaction/InteractionFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using fixture::House;

namespace {

// The usual place for a prop: straight ahead on +Z, 2 units off and 1.6 up, close enough for Use
// to reach it.
constexpr Vec3 kNear{0, 1.6f, 2};

// Raw pointers into the House's world, so a scene must not be used after the House it was built in
// is gone.
struct LockedDoorScene {
    LockedDoor* door;
    SceneObject* leaf;
    Animator* anim;
    AudioSource* rattle;
    Padlock* padlock;
    CartReader* reader;
};

// A locked door ahead: its leaf (the first child) carries the collider used while it is locked.
LockedDoorScene lockedDoor(House& h, bool isKey, bool isCart) {
    // The batch below stays open until the function returns, so the door's flags and both lock
    // references are in place before creation completes. The frame exists before the batch opens;
    // its components are added inside it.
    SceneObject* frame = h.world.createObject("LockedDoor");
    auto batch = h.world.deferCreation();
    LockedDoorScene s;
    s.anim = frame->add<Animator>();
    s.rattle = frame->add<AudioSource>();
    s.rattle->clip = fixture::clip();
    s.leaf = h.box("Leaf", "DoorLookWithKey", kNear, frame);
    s.padlock = h.world.createObject("Padlock")->add<Padlock>();
    s.reader = h.world.createObject("Reader")->add<CartReader>();
    s.door = frame->add<LockedDoor>();
    s.door->isKey = isKey;
    s.door->isCart = isCart;
    // Both locks are wired whatever the flags say. isKey and isCart alone decide which of them the
    // door consults, and that lets the test below show that an open lock of the other kind does
    // not count.
    s.door->padlock = s.padlock;
    s.door->cartReader = s.reader;
    return s;
}

// Use acts on what the player is looking at, so the aim has to come first. Tests that call
// h.raycast->Use() on its own rely on the aim left by an earlier useAt.
void useAt(House& h, Vec3 at) {
    h.lookAt(at);
    h.raycast->Use();
}

}  // namespace

TEST(LockedDoor, OpensOnlyWhenItsLockIsOffAndOtherwiseRattles) {
    struct Case {
        bool isKey, isCart, padlockOff, readerGreen;
        bool opens;
        const char* message;
    };
    // Each flag is checked against its own lock: isKey against the padlock, isCart against the
    // reader. In the fourth case the card door stays shut although the padlock is off. In the
    // fifth both flags are set with only the padlock off: the key check opens the door and the
    // card check still reports it locked. In the sixth neither flag is set, so the door neither
    // opens nor complains, even with both locks off.
    for (Case c : {Case{true, false, false, false, false, "Door Locked"}, Case{true, false, true, false, true, ""},
                   Case{false, true, false, true, true, ""}, Case{false, true, true, false, false, "Door Locked"},
                   Case{true, true, true, false, true, "Door Locked"}, Case{false, false, true, true, false, ""}}) {
        SCOPED_TRACE(testing::Message() << "key " << c.isKey << " card " << c.isCart << " padlock off "
                                        << c.padlockOff << " reader green " << c.readerGreen);
        House h;
        LockedDoorScene s = lockedDoor(h, c.isKey, c.isCart);
        s.padlock->isActv = c.padlockOff;
        s.reader->isActv = c.readerGreen;
        useAt(h, kNear);
        // Opening switches the LockedDoor component off and retags the leaf "Door", which hands
        // later uses over to the ordinary door handling.
        EXPECT_EQ(!s.door->enabled(), c.opens);
        EXPECT_EQ(s.leaf->tag(), c.opens ? "Door" : "DoorLookWithKey");
        EXPECT_EQ(s.anim->isTriggerSet("open"), c.opens);
        EXPECT_EQ(h.message->text, c.message);
        // Compared with the message and not with !opens, because the case with both flags opens
        // and rattles in the same use.
        EXPECT_EQ(s.anim->isTriggerSet("LockAnim"), std::string(c.message) == "Door Locked");
        EXPECT_EQ(s.rattle->isPlaying(), std::string(c.message) == "Door Locked");
    }
}

TEST(LockedDoor, OpeningThePadlockDoesNotOpenTheDoorUntilTheDoorIsUsed) {
    House h;
    LockedDoorScene s = lockedDoor(h, true, false);
    // The leaf goes 1.5 to the left and the padlock 1.5 to the right, so each can be aimed at
    // without the other being hit.
    s.leaf->transform().setPosition({-1.5f, 1.6f, 2});
    SceneObject* lockBox = h.box("PadlockBox", "Padlock", {1.5f, 1.6f, 2});
    auto* lock = lockBox->add<Padlock>();
    // Replaces the padlock the builder made with the one on the box, so the lock the player opens
    // is the lock the door asks about.
    s.door->padlock = lock;
    lock->key = h.hands["Key"].right;
    h.hold("Key");
    h.box("Wall", "Untagged", {0, 1.6f, -3});
    useAt(h, {1.5f, 1.6f, 2});
    EXPECT_TRUE(lock->isActv);
    EXPECT_TRUE(s.door->enabled()) << "still locked";
    // Turning to the untagged wall behind the player takes the padlock out of view before the door
    // is approached, so the two uses are separate looks.
    h.lookAt({0, 1.6f, -3});
    useAt(h, {-1.5f, 1.6f, 2});
    EXPECT_FALSE(s.door->enabled());
    EXPECT_EQ(s.leaf->tag(), "Door");
    // From now on the leaf is an ordinary door.
    s.anim->resetTrigger("open");
    h.lookAt({0, 1.6f, -3});
    // The "open" trigger was cleared above, so finding it set again proves that this second use
    // reached the leaf through its new "Door" tag; the LockedDoor component is already disabled.
    useAt(h, {-1.5f, 1.6f, 2});
    EXPECT_TRUE(s.anim->isTriggerSet("open"));
}

// Only the text depends on the stored language. The rattle and the shake animation must come even
// when no message matches the code.
TEST(LockedDoor, WithACodeOutsideTheSixTheDoorStillRattlesButSaysNothing) {
    House h("Spanish");
    LockedDoorScene s = lockedDoor(h, true, false);
    useAt(h, kNear);
    EXPECT_EQ(h.message->text, "");
    EXPECT_TRUE(s.rattle->isPlaying());
    EXPECT_TRUE(s.anim->isTriggerSet("LockAnim"));
}

TEST(Vent, UsingItShowsTheOpenShaftAndTakesTheCoverAway) {
    House h;
    SceneObject* cover = h.box("Cover", "Went", kNear);
    auto* vent = cover->add<Vent>();
    vent->ventOpen = h.world.createObject("Open");
    vent->ventOpen->setActive(false);
    // Held as Refs because these objects are destroyed during the test: a Ref then tests false,
    // where a raw pointer would dangle.
    Ref<SceneObject> enteract = h.world.createObject("Crawl trigger");
    vent->enteract = enteract;
    Ref<SceneObject> coverRef = cover;
    useAt(h, kNear);
    // Removal is carried out by the frame, so the Refs are read only after it.
    h.frame();
    EXPECT_FALSE(coverRef);
    EXPECT_FALSE(enteract);
    // findByName passes over inactive objects, so finding "Open" shows that the shaft was switched
    // on and not merely that it exists.
    EXPECT_TRUE(h.world.findByName("Open"));
}

TEST(Planka, TheHammerKnocksAPlankOffAlongThePlayersFacingAndItIsClearedLater) {
    House h;
    SceneObject* barricade = h.world.createObject("Barricade");
    auto* planka = barricade->add<Planka>();
    SceneObject* plank = h.box("Plank", "DoorPlanks", kNear, barricade);
    planka->planka = plank;
    Ref<SceneObject> barricadeRef = barricade;

    // Without the hammer the use may only give the hint. The missing PhysicsBody shows that the
    // plank is still fixed.
    useAt(h, kNear);
    EXPECT_EQ(h.message->text, "I need a hammer");
    EXPECT_EQ(plank->get<PhysicsBody>(), nullptr);

    h.hold("Hammer", true);
    h.raycast->Use();
    ASSERT_NE(plank->get<PhysicsBody>(), nullptr);
    EXPECT_EQ(plank->get<PhysicsBody>()->collisionDetection, CollisionDetection::ContinuousDynamic);
    // Losing the "DoorPlanks" tag keeps a plank that is already flying from being knocked off a
    // second time.
    EXPECT_EQ(plank->tag(), "Untagged");
    // Gravity is turned off so that the travel measured next comes from the hammer's push alone.
    plank->get<PhysicsBody>()->useGravity = false;
    h.world.runGameSeconds(0.5);
    EXPECT_GT(plank->transform().position().z, kNear.z + 0.5f) << "flies along the player's facing (+Z)";
    // 0.5 + 4.6 makes 5.1 seconds since the blow, by which time the whole barricade, not just the
    // plank, has to be gone.
    h.world.runGameSeconds(4.6);
    EXPECT_FALSE(barricadeRef);
}

TEST(DoorBreak, OnlyTheRightKindOfItemThrownInBreaksTheDoor) {
    for (const char* thrown : {"A", "B"}) {
        SCOPED_TRACE(thrown);
        House h;
        SceneObject* volume = h.world.createObject("BreakVolume");
        volume->transform().setPosition({0, 1, 6});
        auto batch = h.world.deferCreation();
        volume->add<BoxCollider>()->isTrigger = true;
        volume->add<AudioSource>()->clip = fixture::clip();
        auto* breakable = volume->add<DoorBreak>();
        // The door breaks for one kind only. "B" is set here, so the pass that throws "A" shows
        // that another item flying the same path changes nothing.
        breakable->itemCollisonDetect = h.kinds["B"];
        Ref<SceneObject> intact = h.world.createObject("Intact");
        breakable->DoorPoint = intact;
        SceneObject* broken = h.world.createObject("Broken", volume);
        broken->setActive(false);
        broken->transform().setLocalPosition({3, 0, 0});  // beside the thrown item's path
        broken->add<BoxCollider>();
        broken->add<PhysicsBody>()->useGravity = false;
        breakable->door = broken;
        // Ended by hand, since the batch would otherwise last to the end of the loop body and the
        // volume has to be live before the item is thrown.
        batch.finish();

        SceneObject* item = h.world.instantiate(*h.kinds[thrown]->itemPrefab(), {0, 1, 4});
        item->get<PhysicsBody>()->useGravity = false;
        // From z 4 at 6 units a second the item covers 3 units in the half second run below. It
        // passes the volume's centre at z 6 after about 0.33 seconds and would end near z 7.
        item->get<PhysicsBody>()->setVelocity({0, 0, 6});
        h.world.runGameSeconds(0.5);
        bool breaks = std::string(thrown) == "B";
        EXPECT_EQ(!intact, breaks);
        EXPECT_EQ(broken->activeSelf(), breaks);
        EXPECT_EQ(volume->get<AudioSource>()->isPlaying(), breaks);
        if (!breaks) continue;
        // The broken door starts at z 6, level with the volume, so a value below 5.8 means that it
        // was pushed at least 0.2 towards -Z.
        EXPECT_LT(broken->transform().position().z, 5.8f) << "pushed against the volume's facing";
        Ref<SceneObject> volumeRef = volume;
        h.world.runGameSeconds(7);
        EXPECT_FALSE(volumeRef);
    }
}

namespace {

struct Mound {
    Dirt* dirt;
    SceneObject* image;
    NavAgent* agent;
    SceneObject* joystick;
};

// Builds a mound at kNear with its progress image, controls and spawn point. The friend is made
// first and no pointer to him is handed to the mound, yet digging has to stop his agent and start
// it again.
Mound mound(House& h, bool buried) {
    SceneObject* friendObject = h.world.createObject("Friend");
    friendObject->setTag("AI");
    friendObject->transform().setPosition({20, 0, 20});
    NavAgent* agent = friendObject->add<NavAgent>();
    SceneObject* o = h.world.createObject("Mound");
    o->setTag("Dirt");
    o->transform().setPosition(kNear);
    auto batch = h.world.deferCreation();
    o->add<MeshRenderer>();
    o->add<MeshCollider>();
    Dirt* dirt = o->add<Dirt>();
    SceneObject* image = h.world.createObject("Progress");
    image->setActive(false);
    dirt->imageWait = image->add<Image>();
    dirt->joystick = h.world.createObject("Stick");
    dirt->playerRotate = h.world.createObject("LookArea");
    // True means that something is still in the ground: with it set one item comes out at the
    // spawn point, and without it the dig yields nothing.
    dirt->isItemOutsite = buried;
    dirt->itemInDirtPrefab = h.kinds["Key"]->itemPrefab();
    dirt->itemInDirtSPAWNPOINT = h.world.createObject("DirtOut");
    dirt->itemInDirtSPAWNPOINT->transform().setPosition({0, 0.5f, 2});
    return {dirt, image, agent, dirt->joystick.get()};
}

}  // namespace

TEST(Dirt, DiggingTakesAbout333SecondsAtAnyFrameRateWhileTheFriendStandsStill) {
    for (float fps : {10.0f, 30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(testing::Message() << fps << " frames per second");
        House h;
        Mound m = mound(h, true);
        h.hold("Shovel");
        useAt(h, kNear);
        ASSERT_TRUE(m.dirt->isEnteract);
        EXPECT_TRUE(m.image->activeSelf());
        EXPECT_FALSE(m.agent->enabled());
        EXPECT_FALSE(m.joystick->activeSelf());
        // The 10 second limit in the loop below turns a dig that never finishes into a failed
        // check instead of a hang.
        double started = h.world.time().time;
        while (m.dirt->isEnteract && h.world.time().time - started < 10) h.frame(1 / fps);
        double took = h.world.time().time - started;
        // Progress of 0.3 a second fills up in 1 / 0.3 = 3.33 seconds, and two frames of slack are
        // allowed. At 10 frames a second the dig may last up to about 3.53 seconds, at 144 only
        // about 3.35, so a step counted per frame instead of per second would fail.
        EXPECT_GE(took, 1 / 0.3 - 1e-3);
        EXPECT_LE(took, 1 / 0.3 + 2 / fps + 1e-3);
        EXPECT_TRUE(m.agent->enabled()) << "the friend walks on";
        EXPECT_TRUE(m.joystick->activeSelf());
        EXPECT_FALSE(m.image->activeSelf());
        EXPECT_EQ(m.dirt->object().tag(), "Untagged");
        EXPECT_FALSE(m.dirt->get<MeshCollider>()->enabled());
        EXPECT_FALSE(m.dirt->get<MeshRenderer>()->enabled());
        EXPECT_EQ(h.world.findAllByTag("Item").size(), 1u) << "the buried key comes out";
    }
}

TEST(Dirt, AMoundWithNothingBuriedIsDugAllTheSameAndNeverAgain) {
    House h;
    Mound m = mound(h, false);
    // Called directly, past the raycast, so no shovel is needed: that check belongs to the use and
    // not to the mound. Four seconds cover the 3.33 of a dig.
    m.dirt->onEnteract();
    h.world.runGameSeconds(4);
    EXPECT_FALSE(m.dirt->isEnteract);
    EXPECT_EQ(m.dirt->object().tag(), "Untagged");
    EXPECT_TRUE(h.world.findAllByTag("Item").empty());
    m.dirt->onEnteract();
    EXPECT_FALSE(m.dirt->isEnteract) << "a dug mound stays dug";
}

TEST(Dirt, WithoutTheShovelTheMoundAsksForOne) {
    House h("Ru");
    Mound m = mound(h, true);
    useAt(h, kNear);
    EXPECT_FALSE(m.dirt->isEnteract);
    EXPECT_EQ(h.message->text, "Я думаю, мне нужна лопата, чтобы выкопать это");
}

TEST(MagicPotionScript, DrinkingShowsTheStrengthIconAndTheBottleIsGone) {
    House h;
    SceneObject* bottle = h.box("Potion", "Stre", kNear);
    auto* potion = bottle->add<MagicPotionScript>();
    SceneObject* image = h.world.createObject("Progress");
    potion->imageWait = image->add<Image>();
    potion->strenicon = h.world.createObject("StrengthIcon");
    potion->strenicon->setActive(false);
    Ref<SceneObject> bottleRef = bottle;
    useAt(h, kNear);
    EXPECT_EQ(h.promptText->text, "???");
    EXPECT_TRUE(potion->isEnteract);
    // The icon must still be hidden at 3.2 seconds and shown at 3.5, which brackets the same 3.33
    // seconds that a dig takes.
    h.world.runGameSeconds(3.2);
    EXPECT_FALSE(h.world.findByName("StrengthIcon"));
    h.world.runGameSeconds(0.3);
    EXPECT_TRUE(h.world.findByName("StrengthIcon"));
    EXPECT_FALSE(bottleRef);
    EXPECT_FALSE(image->activeSelf());
}

namespace {

struct Kitchen {
    KastrulaScript* pot;
    PlitaOn* stove;
    SceneObject* kas1;
    SceneObject* kas1K;
    SceneObject* lid;
    SceneObject* ingredient;
    // The order matters: kitchen assigns the pot's fields by index, and the stove test leaves out
    // index 4, cherry2, to get an incomplete pot.
    std::vector<SceneObject*> shown;  // apple1, apple2, banana, cherry1, cherry2
};

Kitchen kitchen(House& h) {
    Kitchen k;
    SceneObject* potVolume = h.world.createObject("PotVolume");
    potVolume->transform().setPosition({5, 0, 5});
    potVolume->transform().setLocalScale({1, 1, 1});
    auto batch = h.world.deferCreation();
    potVolume->add<BoxCollider>()->isTrigger = true;
    k.pot = potVolume->add<KastrulaScript>();
    k.pot->apple = h.kinds["Apple"];
    // Kinds "B" and "C" stand in for the banana and the cherry. "A" is left unassigned so that it
    // can serve as the item the pot refuses.
    k.pot->banana = h.kinds["B"];
    k.pot->kar = h.kinds["C"];
    k.kas1 = h.world.createObject("Pot");
    for (const char* name : {"apple1", "apple2", "banana", "cherry1", "cherry2"}) {
        SceneObject* o = h.world.createObject(name, k.kas1);
        o->setActive(false);
        k.shown.push_back(o);
    }
    k.pot->apple1 = k.shown[0];
    k.pot->apple2 = k.shown[1];
    k.pot->bananaa = k.shown[2];
    k.pot->cherry1 = k.shown[3];
    k.pot->cherry2 = k.shown[4];

    SceneObject* stoveObject = h.box("Stove", "Plita", kNear);
    k.stove = stoveObject->add<PlitaOn>();
    // The stove swaps kas1, the pot being filled, for kas1K, the one that cooks. The fruit are
    // children of kas1 and disappear with it.
    k.stove->kas1 = k.kas1;
    k.kas1K = h.world.createObject("CookingPot");
    k.kas1K->setActive(false);
    k.stove->kas1K = k.kas1K;
    k.lid = h.world.createObject("Lid", k.kas1K);
    k.stove->kas1Kr = k.lid;
    k.ingredient = h.world.createObject("MagicIngredient");
    k.ingredient->setActive(false);
    k.stove->magicIngredient1 = k.ingredient;
    k.stove->particleSystem = stoveObject->add<ParticleEffect>();
    k.stove->audioSource = stoveObject->add<AudioSource>();
    k.stove->audioSource->clip = fixture::clip();
    return k;
}

// Lets an item of the kind fall into the pot from just above it (placed, not thrown).
SceneObject* dropIntoPot(House& h, const std::string& kind) {
    SceneObject* o = h.world.instantiate(fixture::ItemTemplate(h.kinds[kind], true), {5, 1.2f, 5});
    // Long enough for the item to fall from 1.2 through the pot's volume at the origin height, so
    // callers can check the result at once.
    h.world.runGameSeconds(0.6);
    return o;
}

}  // namespace

TEST(KastrulaScript, FruitDroppedInIsConsumedAndShownAndAThirdAppleShowsNothingMore) {
    House h;
    Kitchen k = kitchen(h);
    SceneObject* first = dropIntoPot(h, "Apple");
    EXPECT_TRUE(k.shown[0]->activeSelf());
    EXPECT_FALSE(k.shown[1]->activeSelf());
    // Only the collider is removed, so the object lives on and the pointer stays valid for the
    // last check of the test.
    EXPECT_EQ(first->get<Collider>(), nullptr) << "only the shape goes";
    EXPECT_NE(first->get<Item>(), nullptr);
    dropIntoPot(h, "Apple");
    EXPECT_TRUE(k.shown[1]->activeSelf());
    SceneObject* third = dropIntoPot(h, "Apple");
    EXPECT_EQ(third->get<Collider>(), nullptr) << "consumed all the same";
    SceneObject* wrong = dropIntoPot(h, "A");
    EXPECT_NE(wrong->get<Collider>(), nullptr) << "not an ingredient";
    dropIntoPot(h, "B");
    dropIntoPot(h, "C");
    EXPECT_TRUE(k.shown[2]->activeSelf());
    EXPECT_TRUE(k.shown[3]->activeSelf());
    // One "C" was dropped, so only the first of the two cherries may show.
    EXPECT_FALSE(k.shown[4]->activeSelf());
    // Six drops of 0.6 seconds give the first apple 3.6 seconds of falling, with no collider left
    // to stop it.
    EXPECT_LT(first->transform().position().y, -5.0f) << "a consumed ingredient drops out of the scene";
}

TEST(PlitaOn, TheStoveCooksAFullPotForAMinuteAndThenTheIngredientIsReady) {
    House h;
    Kitchen k = kitchen(h);
    // Started by hand so that the checks at the end can see the stove stop them.
    k.stove->particleSystem->play();
    k.stove->audioSource->play();
    // The fruit are switched on directly, without the pot's script, because the stove judges the
    // pot by which of them are active. Four of five is refused.
    for (int i = 0; i < 4; ++i) k.shown[size_t(i)]->setActive(true);
    useAt(h, kNear);
    EXPECT_EQ(h.message->text, "Not enough ingredients");
    EXPECT_EQ(k.stove->object().tag(), "Plita") << "still usable";
    EXPECT_TRUE(k.kas1->activeSelf());

    k.shown[4]->setActive(true);
    h.raycast->Use();
    EXPECT_EQ(h.message->text, "The magic ingredient will be ready in a minute");
    EXPECT_FALSE(k.kas1->activeSelf());
    EXPECT_TRUE(k.kas1K->activeSelf());
    EXPECT_EQ(k.stove->object().tag(), "Untagged");

    h.message->text = "";
    h.raycast->Use();  // the flag is still set: the stove's pot is gone, so nothing happens
    EXPECT_EQ(h.message->text, "");

    // 59.5 seconds is too early and 60.1 is late enough, which pins the cooking time to a minute.
    h.world.runGameSeconds(59.5);
    EXPECT_FALSE(k.ingredient->activeSelf());
    h.world.runGameSeconds(0.6);
    EXPECT_TRUE(k.ingredient->activeSelf());
    EXPECT_FALSE(k.stove->particleSystem->isPlaying());
    EXPECT_FALSE(k.stove->audioSource->isPlaying());
    // The lid gets the "Door" tag only when the cooking is over, and from then on a use treats it
    // as a door.
    EXPECT_EQ(k.lid->tag(), "Door");
}

TEST(Coins, AboutHalfArePresentAndTakingOneCountsAndStoresIt) {
    House h;
    int present = 0;
    for (int i = 0; i < 200; ++i) {
        SceneObject* o = h.world.createObject("Coin");
        o->add<Coins>();
        // Each coin decides as it is added whether it stays, so the pending removal can be read at
        // once, with no frame in between.
        present += !o->isRemovalPending();
    }
    // For an even chance over 200 coins the mean is 100 and the standard deviation about 7, so
    // limits 30 away leave more than four deviations of room.
    EXPECT_GT(present, 70);
    EXPECT_LT(present, 130);

    auto* label = h.world.createObject("CoinsLabel")->add<Label>();
    h.raycast->CoinsTxt = label;
    h.raycast->coinsPlus = h.world.createObject("CoinEffect")->add<Animator>();
    h.frame();
    SceneObject* coin = nullptr;
    // Tries again until a coin decides to stay. The frame clears away a rejected one, so that its
    // box is not left standing where the next is placed.
    while (!coin) {
        coin = h.box("Coin", "Coins", kNear);
        coin->add<Coins>()->toPlusCoins = 3;
        if (coin->isRemovalPending()) {
            h.frame();
            coin = nullptr;
        }
    }
    useAt(h, kNear);
    EXPECT_EQ(h.raycast->Coins, 3);
    EXPECT_EQ(label->text, "3");
    EXPECT_TRUE(h.raycast->coinsPlus->isTriggerSet("plus"));
    // No frame has been run since the coin was taken, so the coin itself has to refuse a second
    // count.
    h.raycast->Use();
    EXPECT_EQ(h.raycast->Coins, 3) << "a coin is taken once";
    h.frame();
    EXPECT_EQ(prefs(h.world).getInt("Coins"), 3);
}

TEST(MissingItemsTrigger, AnItemFallingInIsPutBackAtThePointAndFloatsThere) {
    House h;
    SceneObject* volume = h.world.createObject("Pond");
    volume->transform().setPosition({0, -5, 0});
    volume->transform().setLocalScale({10, 1, 10});
    auto batch = h.world.deferCreation();
    volume->add<BoxCollider>()->isTrigger = true;
    auto* trigger = volume->add<MissingItemsTrigger>();
    trigger->transformMissingPoint = h.world.createObject("Bank");
    trigger->transformMissingPoint->transform().setPosition({3, 1, 3});
    batch.finish();
    // The item and the stone both start 2 units above the volume's centre, so the only difference
    // that matters is that the stone is no Item.
    SceneObject* item = h.world.instantiate(*h.kinds["A"]->itemPrefab(), {0, -3, 0});
    SceneObject* stone = h.world.createObject("Stone");
    stone->transform().setPosition({2, -3, 0});
    stone->add<BoxCollider>();
    stone->add<PhysicsBody>();
    h.world.runGameSeconds(1.5);
    EXPECT_NEAR(glm::distance(item->transform().position(), Vec3(3, 1, 3)), 0, 1e-3);
    // Kinematic keeps gravity from pulling the item off the point again; without it the distance
    // check above would fail too.
    EXPECT_TRUE(item->get<PhysicsBody>()->isKinematic);
    EXPECT_LT(stone->transform().position().y, -5) << "anything else falls through";
}

TEST(DialogTrigger, UsingTheSpotShowsItsLineInTheStoredLanguage) {
    // With nothing stored the English line is used. "Spanish" is not a code the game knows, and
    // the prompt keeping its scene text shows that the use gave no line at all.
    for (auto [language, line] : {std::pair{"Polski", "Coś tu jest"}, std::pair{"", "Something is here"},
                                  std::pair{"Spanish", ""}}) {
        House h(language);
        auto* dialog = h.box("Spot", "Dialog", kNear)->add<DialogTrigger>();
        dialog->english = "Something is here";
        dialog->polish = "Coś tu jest";
        useAt(h, kNear);
        EXPECT_EQ(h.promptText->text, std::string(language) == "Spanish" ? "scene text" : "???");
        EXPECT_EQ(h.message->text, line) << language;
    }
}

TEST(Raycast, TheKeyQSwitchesBetweenNormalAndFastTime) {
    House h;
    h.frame();
    // Only a scale of exactly 1 goes to 10; from 10 or from a stopped 0 the key returns to 1. The
    // last pair also shows that input is read while time stands still.
    for (auto [before, after] : {std::pair{1.0f, 10.0f}, std::pair{10.0f, 1.0f}, std::pair{0.0f, 1.0f}}) {
        h.world.setTimeScale(before);
        input(h.world).tapKey(Key::Q);
        h.frame();
        EXPECT_EQ(h.world.timeScale(), after) << "from " << before;
        h.frame();  // the key goes up
    }
}

TEST(DeveloperBuildConsole, EachButtonSetsWhatItSetsAndThePanelHidesAtStart) {
    House h;
    SceneObject* panel = h.world.createObject("ConsolePanel");
    panel->add<DeveloperBuildConsoleObject>();
    auto* console = h.world.createObject("Console")->add<DeveloperBuildConsoleManager>();
    console->raycast = h.raycast;
    console->strenghIcon = h.world.createObject("StrengthIcon");
    console->strenghIcon->setActive(false);
    auto* balls = h.world.createObject("Balls")->add<Label>();
    auto* buttons = h.world.createObject("Buttons")->add<Label>();
    h.raycast->txtMBS = balls;
    h.raycast->textBS = buttons;
    SceneObject* basement = h.world.createObject("Basement");
    basement->add<ClipPlayer>()->clips = {"DoorBasementOpen"};
    h.raycast->doorBasement = basement;
    Item* hanging = h.item("Apple", {4, 3, 4});
    // Marks the apple as fruit still on its branch. Bringing it to the player must not cut it.
    hanging->isFruit = hanging->isNoCut = true;
    Item* other = h.item("A", {-4, 0, 9});
    h.player->transform().setPosition({1, 0, 1});
    h.frame();
    EXPECT_FALSE(panel->activeSelf());

    console->allItemsGoToPlayer();
    EXPECT_EQ(console->items.size(), 2u);
    for (Item* it : {hanging, other}) EXPECT_NEAR(glm::distance(it->transform().position(), Vec3(1, 0, 1)), 0, 1e-4);
    EXPECT_TRUE(hanging->isNoCut) << "moved, still uncut";

    console->getStrengh();
    EXPECT_TRUE(console->strenghIcon->activeSelf());

    // These switches are static, so they belong to Raycast as a class and not to this House's
    // raycast. The fifth is not set here.
    Raycast::OneR = Raycast::TwoR = Raycast::ThreeR = Raycast::FourR = true;
    // This button fills buttonsCounter and its label textBS, while getAllButtons below fills
    // mgsCaunter and txtMBS. The zero check in between keeps the two apart.
    console->getAllMagicBalls();
    EXPECT_EQ(h.raycast->buttonsCounter, 5);
    EXPECT_EQ(buttons->text, "5");
    EXPECT_EQ(h.raycast->mgsCaunter, 0) << "the magic-ball counter is the other button's";
    EXPECT_EQ(basement->get<ClipPlayer>()->lastPlayed(), "") << "four switches leave the basement shut";

    console->getAllButtons();
    EXPECT_EQ(h.raycast->mgsCaunter, 5);
    EXPECT_EQ(balls->text, "5");
}
