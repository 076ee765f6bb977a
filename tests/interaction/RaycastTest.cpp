/*
 * Drives the look targeting and its Use action through whole frames and checks what the player
 * would see, hear or find changed. A test places tagged boxes around the camera, House::lookAt
 * turns the view and steps one frame so that Raycast sets its flags, and Use or CutFruit then acts
 * on those flags. The flags outlast a turn of the view until an untagged surface is seen, so the
 * order of looks and uses matters. The switches OneR to FiveR are static and therefore shared by
 * houses built one after another.
 */
#include "interaction/Raycast.h"
#include "inventory/CartReader.h"
#include "inventory/Dirt.h"
#include "inventory/LighyButton.h"
#include "inventory/Padlock.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/input/Input.h"
#include "player/PlayerController.h"
#include "tests/interaction/InteractionFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using fixture::House;

namespace {

// Ahead of the camera (which stands at 0, 1.6, 0), within the targeting range.
constexpr Vec3 kNear{0, 1.6f, 2};

// The animator sits on the parent while the tagged box is a child, so the object the view hits is
// not the one that animates. Neither pointer owns its object; both are good only while the house's
// world lives.
struct Door {
    SceneObject* frame;
    Animator* anim;
};

// No collider and no tag are put on the parent, so only the leaf can be targeted.
Door door(House& h, Vec3 at) {
    SceneObject* parent = h.world.createObject("DoorFrame");
    auto* anim = parent->add<Animator>();
    h.box("Leaf", "Door", at, parent);
    return {parent, anim};
}

}  // namespace

// Both box centres are 2.5 from the camera (1.5 sideways, 2 ahead), inside the range of 3. No
// untagged surface is seen during the turn, so the door's flag is still set when the ball's flag
// joins it, and one Use finds both.
TEST(Raycast, ADoorThenAMagicBallInOneSweepAreBothActedOnByOneUse) {
    House h;
    Door d = door(h, {-1.5f, 1.6f, 2});
    SceneObject* ball = h.box("Ball", "MB", {1.5f, 1.6f, 2});
    h.lookAt({-1.5f, 1.6f, 2});
    EXPECT_EQ(h.promptText->text, "Door");
    h.lookAt({1.5f, 1.6f, 2});
    EXPECT_EQ(h.promptText->text, "Magic ball");
    EXPECT_TRUE(h.raycast->doorBool);
    EXPECT_TRUE(h.raycast->magicb);

    h.raycast->Use();
    EXPECT_TRUE(d.anim->isTriggerSet("open"));
    EXPECT_EQ(h.raycast->mgsCaunter, 1);
    // The weak handle is taken before the frame that completes the removal. Afterwards the raw
    // pointer would dangle, while the Ref tests false.
    Ref<SceneObject> gone = ball;
    h.frame();
    EXPECT_FALSE(gone) << "the ball is taken";
}

TEST(Raycast, ThePromptFollowsTheStoredLanguageAndACodeOutsideTheSixKeepsIt) {
    struct Case {
        const char* language;
        const char* tag;
        const char* prompt;
    };
    for (Case c : {Case{"", "Item", "Subject"}, Case{"Ukr", "Item", "Предмет"}, Case{"Ukr", "Dirt", "Земля"},
                   Case{"Ru", "Dirt", "Земля"}, Case{"Polski", "Padlock", "Kłódka"}, Case{"Span", "MainBtn", "Botón"},
                   Case{"Ind", "Went", "Ventilasi"}, Case{"Spanish", "Door", "scene text"},
                   Case{"Spanish", "Stre", "???"}, Case{"Ru", "Potion", "???"}}) {
        // A new house per case, because the constructor stores the language before it creates the
        // objects that read it.
        House h(c.language);
        h.box("Target", c.tag, kNear);
        h.lookAt(kNear);
        EXPECT_EQ(h.promptText->text, c.prompt) << c.language << " " << c.tag;
        EXPECT_TRUE(h.prompt->activeSelf()) << "the prompt shows even when its text cannot be chosen";
        EXPECT_TRUE(h.useButton->activeSelf()) << c.tag;
    }
}

// Gathered flags are cleared by what is seen, not by looking away: empty sky, a tagged box out of
// reach and the friend all leave the mound's flag and prompt as they were.
TEST(Raycast, OnlyAnUntaggedSurfaceClearsWhatTheViewGathered) {
    House h;
    h.box("Dirt", "Dirt", kNear)->add<Dirt>();
    h.box("FarDoor", "Door", {0, 1.6f, -10});   // tagged, beyond the range
    h.box("Friend", "AI", {10, 1.6f, 0});       // a tag outside the table
    h.box("Wall", "Untagged", {-10, 1.6f, 0});
    h.lookAt(kNear);
    ASSERT_TRUE(h.raycast->dirtB);

    // The first point is open sky; its z of 0.5 keeps the view from being exactly vertical.
    for (Vec3 elsewhere : {Vec3{0, 20, 0.5f}, Vec3{0, 1.6f, -10}, Vec3{10, 1.6f, 0}}) {
        h.lookAt(elsewhere);
        EXPECT_TRUE(h.raycast->dirtB) << "looking towards " << elsewhere.x << "," << elsewhere.y << "," << elsewhere.z;
        EXPECT_FALSE(h.raycast->doorBool);
        EXPECT_EQ(h.promptText->text, "Ground");
        EXPECT_TRUE(h.prompt->activeSelf());
    }
    // The wall's face is 9.5 away, well past the range of 3, and still clears the flags. The range
    // therefore limits which tagged things are picked up, not which bare surfaces clear.
    h.lookAt({-10, 1.6f, 0});
    EXPECT_FALSE(h.raycast->dirtB);
    EXPECT_FALSE(h.prompt->activeSelf());
    EXPECT_FALSE(h.useButton->activeSelf());
    EXPECT_TRUE(h.raycast->dirt) << "the reference to the last mound stays";
}

// While isNoCut is set the fruit hangs: the view offers cutting only, and Use must refuse it by
// itself because the key does not depend on the button being visible. CutFruit with a knife clears
// isNoCut and makes the body non-kinematic.
TEST(Raycast, AHangingAppleOffersTheCutButtonButNoPickUp) {
    House h;
    Item* apple = h.item("Apple", kNear);
    apple->isFruit = true;
    apple->isNoCut = true;
    h.lookAt(kNear);
    EXPECT_EQ(h.promptText->text, "Subject");
    EXPECT_TRUE(h.cutButton->activeSelf());
    EXPECT_FALSE(h.useButton->activeSelf());
    h.raycast->Use();  // the key E, which needs no button
    EXPECT_FALSE(apple->object().isRemovalPending()) << "a hanging fruit is not taken by Use";
    EXPECT_TRUE(h.slot[0]->isEmpty);

    h.raycast->CutFruit();
    EXPECT_EQ(h.message->text, "I need a knife to cut it");
    EXPECT_TRUE(apple->isNoCut);
    // The knife is put in the left hand to show that the right hand is not the only one searched.
    h.hold("Knife", true);
    h.raycast->CutFruit();
    EXPECT_FALSE(apple->isNoCut);
    EXPECT_TRUE(apple->isFalseCutButton);
    EXPECT_FALSE(apple->get<PhysicsBody>()->isKinematic) << "it falls from where it hung";
    // The buttons are chosen anew in each targeting pass, so a frame is needed before the pick-up
    // button appears. The apple has hardly fallen in a sixtieth of a second and is still in view.
    h.frame();
    EXPECT_TRUE(h.useButton->activeSelf()) << "a cut fruit can be picked up";
}

// With empty hands, each target must name its own tool. A known code gives the text and the "fade"
// trigger together; an unknown one gives neither. Codes are compared with case, so "eng" counts as
// unknown although "Eng" works.
TEST(Raycast, AMissingToolIsNamedInTheStoredLanguage) {
    struct Case {
        const char* language;
        const char* tag;  // what is used; "cut" uses the cut button on an apple
        const char* message;  // null: nothing shown
    };
    for (Case c : {Case{"", "Dirt", "I think I need a shovel to dig this out"},
                   Case{"Eng", "DoorPlanks", "I need a hammer"}, Case{"Ru", "Padlock", "Мне нужен ключ"},
                   Case{"Polski", "CartReader", "Potrzebuję karty"}, Case{"Ind", "DoorPlanks", "Aku butuh palu"},
                   Case{"Ukr", "cut", "Мені потрібен ніж, щоб його розрізати"},
                   Case{"Span", "Dirt", "Creo que necesito una pala para desenterrar esto."},
                   Case{"Span", "Padlock", "Necesito una llave"}, Case{"Spanish", "Padlock", nullptr},
                   Case{"eng", "Dirt", nullptr}}) {
        House h(c.language);
        // A marker text, so that the null cases can tell an untouched message from one that was
        // overwritten.
        h.message->text = "before";
        // "cut" is not a tag but picks the other action: the knife message comes from CutFruit,
        // not from Use.
        if (std::string(c.tag) == "cut") {
            h.item("Apple", kNear);
            h.lookAt(kNear);
            h.raycast->CutFruit();
        } else {
            SceneObject* target = h.box("Target", c.tag, kNear);
            // The padlock's key references are left unset, so no hand can satisfy it and the
            // refusal is certain.
            if (std::string(c.tag) == "Padlock") target->add<Padlock>();
            h.lookAt(kNear);
            h.raycast->Use();
        }
        EXPECT_EQ(h.message->text, c.message ? c.message : "before") << c.language << " " << c.tag;
        EXPECT_EQ(h.messageAnim->isTriggerSet("fade"), c.message != nullptr) << c.language << " " << c.tag;
    }
}

// Sound and text are independent: an unknown language silences the message and its fade, but the
// refusal must still be heard. The later success depends only on the card being in hand.
TEST(Raycast, WithACodeOutsideTheSixTheCardReaderStillSoundsItsRefusal) {
    House h("Spanish");
    auto* fail = fixture::sound(h.world, "Fail");
    auto* click = fixture::sound(h.world, "Click");
    h.raycast->audioSourceCartFail = fail;
    h.raycast->audioSourceSwitch = click;
    SceneObject* reader = h.box("Reader", "CartReader", kNear);
    h.raycast->cartReader = reader->add<CartReader>();
    h.message->text = "before";
    h.lookAt(kNear);
    EXPECT_EQ(h.promptText->text, "scene text");
    h.raycast->Use();
    EXPECT_TRUE(fail->isPlaying());
    EXPECT_EQ(h.message->text, "before");
    EXPECT_FALSE(h.messageAnim->isTriggerSet("fade"));

    h.hold("Cart");
    // There is no new look before this second Use; the refused attempt left the reader's flag set.
    h.raycast->Use();
    EXPECT_TRUE(click->isPlaying());
    EXPECT_TRUE(h.raycast->cartReader->isActv);
    // Losing its tag turns the reader into a bare surface for the targeting, so it is not offered
    // again.
    EXPECT_EQ(reader->tag(), "Untagged");
}

// The exit door learns of its padlock only when the view has met one, so it must treat an unknown
// padlock as locked. The door's flag from the first look is kept throughout, since no untagged
// surface is seen between the two targets.
TEST(Raycast, APadlockWantsTheKeyInEitherHandAndTheExitDoorWaitsForIt) {
    House h;
    SceneObject* mainDoor = h.box("MainDoor", "MainDoorEscape", {-1.5f, 1.6f, 2});
    h.raycast->mainDoor = mainDoor;
    h.lookAt({-1.5f, 1.6f, 2});
    h.raycast->Use();
    EXPECT_EQ(h.message->text, "Door Locked") << "no padlock looked at yet: the door counts as locked";

    SceneObject* lockObject = h.box("Padlock", "Padlock", {1.5f, 1.6f, 2});
    auto* lock = lockObject->add<Padlock>();
    // The padlock carries its own references to the key models, one for each hand. A key counts as
    // held when its model is active, which is what hold() does.
    lock->key = h.hands["Key"].right;
    lock->keyL = h.hands["Key"].left;
    h.lookAt({1.5f, 1.6f, 2});
    h.raycast->Use();
    EXPECT_EQ(h.message->text, "I need a key");
    EXPECT_FALSE(lock->isActv);
    EXPECT_EQ(mainDoor->tag(), "MainDoorEscape");

    h.hold("Key", true);
    h.raycast->Use();  // the exit door's flag is still set: it opens in the same use as the padlock
    EXPECT_TRUE(lock->isActv);
    EXPECT_EQ(lockObject->tag(), "Untagged");
    // box() adds no physics body, so the one found here was added by the unlocking.
    EXPECT_NE(lockObject->get<PhysicsBody>(), nullptr) << "the open padlock falls";
    // The view has not gone back to the exit door; its flag from the first look is enough. The tag
    // is read only after this second Use, so the test does not tell which of the two uses changed
    // it.
    h.raycast->Use();
    EXPECT_EQ(mainDoor->tag(), "Door");
}

// Opening depends on all five switches being set, not on their sequence: a forward, a reverse and
// a mixed order must each play the clip on the fifth press and not before.
TEST(Raycast, TheFiveWallButtonsOpenTheBasementInAnyOrder) {
    for (std::array<int, 5> order : {std::array{0, 1, 2, 3, 4}, std::array{4, 3, 2, 1, 0}, std::array{2, 0, 4, 1, 3}}) {
        House h;
        SceneObject* basement = h.world.createObject("BasementDoor");
        auto* clips = basement->add<ClipPlayer>();
        clips->clips = {"DoorBasementOpen"};
        h.raycast->doorBasement = basement;
        Ref<SceneObject> dialog = h.world.createObject("BasementDialog");
        h.raycast->basementTriggerDial = dialog;
        auto* counter = h.world.createObject("Counter")->add<Label>();
        h.raycast->textBS = counter;
        h.box("Wall", "Untagged", {0, 1.6f, -3});

        std::vector<Vec3> spots;
        for (int i = 0; i < 5; ++i) {
            // The centres run from x = -2 to 2 in steps of one metre. The outermost are about 2.83
            // from the camera (2 sideways, 2 ahead), just inside the range of 3.
            Vec3 at{-2.0f + float(i), 1.6f, 2};
            SceneObject* b = h.world.createObject("Button" + std::to_string(i));
            auto* button = b->add<LighyButton>();
            // Pointers to the five switch members let the loop index set exactly one switch per
            // button, so button 0 is One and button 4 is Five.
            bool LighyButton::*const switches[] = {&LighyButton::One, &LighyButton::Two, &LighyButton::Three,
                                                    &LighyButton::Four, &LighyButton::Five};
            button->*switches[i] = true;
            button->raycast = h.raycast;
            button->mainB1 = h.world.createObject("Up", b);
            button->mainB2 = h.world.createObject("Down", b);
            button->mainB2->setActive(false);
            // As with the door, the tagged box is a child and the component sits on its parent.
            h.box("Face", "MainBtn", at, b);
            spots.push_back(at);
        }
        // n counts the presses and order[n] picks the button, so the counter must read n + 1
        // whichever button was pressed.
        for (size_t n = 0; n < order.size(); ++n) {
            h.lookAt(spots[size_t(order[n])]);
            h.raycast->Use();
            h.lookAt({0, 1.6f, -3});  // away to a bare wall, so each use presses one button
            EXPECT_EQ(counter->text, std::to_string(n + 1));
            EXPECT_EQ(clips->lastPlayed(), n == 4 ? "DoorBasementOpen" : "") << "after press " << n + 1;
        }
        EXPECT_EQ(h.message->text, "Basement door open!");
        // The look away after the fifth press has already run a frame, so a removal left to the
        // end of the frame is complete.
        EXPECT_FALSE(dialog);
        // These statics stay true when this house is destroyed. The next house must clear them in
        // its first frame, or its first press could already find all five set.
        EXPECT_TRUE(Raycast::OneR && Raycast::TwoR && Raycast::ThreeR && Raycast::FourR && Raycast::FiveR);

        h.lookAt(spots[0]);
        h.raycast->Use();
        EXPECT_EQ(counter->text, "6") << "presses keep counting past five";
    }
}

// The switch is set before the house exists, as a finished level would leave it, and the first
// frame must reset it.
TEST(Raycast, TheSwitchesAreClearedWhenALevelStarts) {
    Raycast::ThreeR = true;
    House h;
    h.frame();
    EXPECT_FALSE(Raycast::ThreeR);
}

// Five is the exact threshold: 4 is refused with a message, 5 starts the ending, and the counter
// still reads 5 afterwards.
TEST(Raycast, TheHealingBallWantsFiveMagicBallsAndDoesNotSpendThem) {
    House h;
    SceneObject* ending = h.world.createObject("Ending");
    ending->setActive(false);
    h.raycast->endingCutScane = ending;
    // Unlike the ending, these objects are not assigned to any Raycast field. They can be reached
    // only by tag or name, so the strings here must match what the code looks up.
    Ref<SceneObject> friendObject = h.box("Friend", "AI", {10, 0, 10});
    Ref<SceneObject> trigger = h.world.createObject("TriggerButtonDontRen");
    Ref<SceneObject> doorKor = h.world.createObject("DoorKor_DONTREN");
    auto* itemPanel = h.world.createObject("PanelItemName")->add<Animator>();
    // Set beforehand so that the ending's change to false can be seen.
    itemPanel->setBool("in", true);
    h.box("Heal", "Heal", kNear);
    h.lookAt(kNear);
    h.raycast->mgsCaunter = 4;
    h.raycast->Use();
    EXPECT_EQ(h.message->text, "I need more magic balls");
    EXPECT_FALSE(ending->activeSelf());

    h.raycast->mgsCaunter = 5;
    h.raycast->Use();
    h.frame();
    EXPECT_TRUE(ending->activeSelf());
    EXPECT_EQ(h.raycast->mgsCaunter, 5);
    EXPECT_FALSE(friendObject);
    EXPECT_FALSE(trigger);
    EXPECT_FALSE(doorKor);
    EXPECT_FALSE(itemPanel->getBool("in"));
}

TEST(Raycast, UsingWithNothingInSightDoesNothing) {
    House h;
    h.frame();
    h.raycast->Use();
    EXPECT_EQ(h.message->text, "");
    EXPECT_FALSE(h.messageAnim->isTriggerSet("fade"));
    EXPECT_TRUE(h.slot[0]->isEmpty);
}

// The stored count is read once, at the start: after that the field leads, and 12 set on it is
// written out by the next frame instead of being overwritten.
TEST(Raycast, TheCoinCountIsReadAtStartAndStoredEveryFrame) {
    {
        House h;
        h.frame();
        EXPECT_EQ(h.raycast->Coins, 0);
        EXPECT_TRUE(prefs(h.world).has("Coins")) << "0 is written back";
        h.raycast->Coins = 12;
        h.frame();
        EXPECT_EQ(prefs(h.world).getInt("Coins"), 12);
    }
    House h;
    // Writing the setting after construction is still in time, because the count is read in the
    // first frame and not in the constructor.
    prefs(h.world).setInt("Coins", 40);
    auto* label = h.world.createObject("CoinsLabel")->add<Label>();
    h.raycast->CoinsTxt = label;
    h.frame();
    EXPECT_EQ(h.raycast->Coins, 40);
    EXPECT_EQ(label->text, "40");
}

TEST(Raycast, DeadShowsThePanelAndStopsTheGame) {
    House h;
    SceneObject* panel = h.world.createObject("DeadPanel");
    panel->setActive(false);
    h.raycast->deadPanel = panel;
    h.raycast->Dead();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(h.world.timeScale(), 0);
}

TEST(Raycast, TheKeyEOfThePlayerUsesWhatIsInSight) {
    House h;
    auto* controller = h.player->add<PlayerController>();
    controller->camRC = h.cameraObject;
    controller->m_UseHeadBob = false;
    h.box("Ball", "MB", kNear);
    h.lookAt(kNear);
    EXPECT_EQ(h.raycast->mgsCaunter, 0);
    input(h.world).tapKey(Key::E);
    h.frame();
    EXPECT_EQ(h.raycast->mgsCaunter, 1);
    controller->setEnabled(false);  // the friend holds the player
    input(h.world).tapKey(Key::E);
    h.world.runFrames(3);
    EXPECT_EQ(h.raycast->mgsCaunter, 1);
}

// Hiding the prompt must not forget the target. The flag survives in all four cases, so a view
// that returns unmoved names the door again after one frame.
TEST(Raycast, NothingIsPromptedWhileTheViewIsTakenAwayOrThePanelsCoverIt) {
    struct Case {
        const char* what;
        void (*takeAway)(House&);
        void (*giveBack)(House&);
    };
    // The prompt hangs on the canvas, not under the player, so switching off the player does not
    // hide it by itself. A null giveBack marks a state this test does not return from.
    const Case cases[] = {
        {"the pause panel", [](House& h) { h.world.setTimeScale(0); }, [](House& h) { h.world.setTimeScale(1); }},
        {"the death panel", [](House& h) { h.raycast->Dead(); }, nullptr},
        {"the catch", [](House& h) { h.raycast->setEnabled(false); }, [](House& h) { h.raycast->setEnabled(true); }},
        {"the jumpscare", [](House& h) { h.player->setActive(false); }, nullptr},
    };
    for (const Case& c : cases) {
        House h;
        door(h, kNear);
        h.lookAt(kNear);
        ASSERT_TRUE(h.prompt->activeSelf()) << c.what;
        ASSERT_TRUE(h.useButton->activeSelf()) << c.what;
        c.takeAway(h);
        h.frame();
        EXPECT_FALSE(h.prompt->activeSelf()) << c.what;
        EXPECT_FALSE(h.useButton->activeSelf()) << c.what;
        EXPECT_TRUE(h.raycast->doorBool) << c.what << ": what was in sight is still remembered";
        if (!c.giveBack) continue;
        c.giveBack(h);
        h.frame();
        EXPECT_TRUE(h.prompt->activeSelf()) << c.what << ": named again once the view is back";
        EXPECT_EQ(h.promptText->text, "Door") << c.what;
    }
}
