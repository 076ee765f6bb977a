/*
 * Checks clip playback and animator state machines by running a small world for a known stretch of
 * game time and then reading poses, states and recorded events. The Animated fixture builds Door,
 * Leaf and Icon, with the probe on the root beside the player under test, so a clip's events land
 * in the probe. Machine puts an Animator running kDoor on the same tree. The AnimationData tests
 * need no world: they parse JSON from strings or temporary files and look at the result or the
 * error.
 */
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Records the events that reach it, with the game time of each.
struct EventProbe : Component {
    std::vector<std::pair<int, double>> hits;
    std::vector<std::string> names;
    void Hit(int n) { hits.emplace_back(n, world().time().time); }
    void Named(const std::string& s) { names.push_back(s); }
    static void reflect(TypeBuilder<EventProbe>& t) {
        // Clips name their target by this string, so it has to match the "op" in the JSON below.
        t.op("Hit", &EventProbe::Hit);
        t.op("Named", &EventProbe::Named);
    }
};
REGISTER_COMPONENT(EventProbe)

std::shared_ptr<const AnimationClip> clip(const char* json) { return AnimationClip::fromJson(Json::parse(json), "test clip"); }
// The second argument names the source; the malformed-file test expects to find it in each error
// message.
std::shared_ptr<const AnimatorController> controller(const char* json) {
    return AnimatorController::fromJson(Json::parse(json), "test controller", "");
}

struct Animated : ::testing::Test {
    // Declared first because members are initialised in order and the pointers below are made from
    // it.
    World world;
    SceneObject* root = world.createObject("Door");
    SceneObject* leaf = world.createObject("Leaf", root);
    SceneObject* icon = world.createObject("Icon", leaf);
    EventProbe* probe = root->add<EventProbe>();
    Image* image = icon->add<Image>();
    Label* label = icon->add<Label>();

    // Adds a player holding the one clip but does not start it. The object keeps the component;
    // the pointer is only for the test's use.
    ClipPlayer* player(std::shared_ptr<const AnimationClip> c) {
        auto* p = root->add<ClipPlayer>();
        p->clipFiles.push_back(std::move(c));
        return p;
    }
};

// Paths start below the object that plays the clip. "Missing/Child" names no object in the
// fixture, so the tests also show that such a curve does not stop the rest. The events are listed
// latest first, while the tests expect them in order of time.
const char* kSwing = R"({
  "name": "swing", "length": 2,
  "curves": [
    {"path": "Leaf", "property": "position", "keys": [[0, [0, 0, 0]], [2, [4, 0, 0]]]},
    {"path": "Leaf", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 90, 0]]]},
    {"path": "Leaf/Icon", "property": "active", "keys": [[0, true], [1, false]]},
    {"path": "Leaf/Icon", "property": "alpha", "keys": [[0, 1], [2, 0]]},
    {"path": "Missing/Child", "property": "scale", "keys": [[0, [1, 1, 1]]]}
  ],
  "events": [{"time": 1.5, "op": "Hit", "arg": 2}, {"time": 0.5, "op": "Hit", "arg": 1}]
})";

}  // namespace

TEST_F(Animated, ClipPosesChildrenByPathAndHoldsItsLastPose) {
    auto* p = player(clip(kSwing));
    ASSERT_TRUE(p->play("swing"));
    world.runGameSeconds(0.5);
    // A quarter of the 2 s has passed: 4 * 0.25 = 1, 90 * 0.25 = 22.5, and alpha is 1 - 0.25 =
    // 0.75.
    EXPECT_NEAR(leaf->transform().localPosition().x, 1.0f, 1e-3);
    EXPECT_NEAR(leaf->transform().localEulerAngles().y, 22.5f, 1e-2);
    // A bool is not blended: it stays true until the key at 1 s.
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_NEAR(image->color.a, 0.75f, 1e-3);
    EXPECT_NEAR(label->color.a, 0.75f, 1e-3);
    EXPECT_FLOAT_EQ(image->color.r, 1.0f);  // alpha leaves the colour alone
    // Now at 1.1 s, past the key that switches the icon off but short of the end.
    world.runGameSeconds(0.6);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_TRUE(p->isPlaying());
    // At 3.1 s the 2 s clip is over; the pose stays at its last key and does not spring back.
    world.runGameSeconds(2);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_NEAR(leaf->transform().localPosition().x, 4.0f, 1e-4);
}

TEST_F(Animated, ColourCurvesSetTheWholeColour) {
    auto* p = player(clip(R"({"name": "tint", "curves": [
        {"path": "Leaf/Icon", "property": "color", "keys": [[0, "#000000ff"], [1, "#ff000000"]]}]})"));
    p->play("tint");
    world.runGameSeconds(0.5);
    // Halfway from opaque black to transparent red: red has risen from 0 to 0.5 and alpha has
    // dropped from 1 to 0.5.
    EXPECT_NEAR(image->color.r, 0.5f, 1e-2);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-2);
    EXPECT_NEAR(label->color.r, 0.5f, 1e-2);
}

// The time scales of the game: normal, fast-forward with Q, the skipped opening.
class EventsAtTimeScale : public Animated, public ::testing::WithParamInterface<float> {};

// At scale 100 a frame of 1/60 s covers about 1.67 s of clip and passes the events at 0.5 s and
// 1.5 s together. Both must still arrive, earlier one first.
TEST_P(EventsAtTimeScale, FireEveryEventPassedInOrderOnce) {
    auto* p = player(clip(kSwing));
    world.setTimeScale(GetParam());
    p->play("swing");
    world.runGameSeconds(1.0);
    // Not before its time: the 1.5 s event is still ahead after the first second of clip.
    if (GetParam() <= 1) {
        ASSERT_EQ(probe->hits.size(), 1u);
        EXPECT_GE(probe->hits[0].second, 0.5);
    }
    // Four seconds in all, twice the clip's length, and the count must still be two: the clip does
    // not loop, so neither event may repeat.
    world.runGameSeconds(3.0);
    ASSERT_EQ(probe->hits.size(), 2u);
    EXPECT_EQ(probe->hits[0].first, 1);
    EXPECT_EQ(probe->hits[1].first, 2);
    EXPECT_FALSE(p->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, EventsAtTimeScale, ::testing::Values(1.0f, 10.0f, 100.0f));

// An event's time is inclusive: frame 15 lands on 0.25 s itself and has to fire it.
TEST_F(Animated, EventsAtTimeScaleOneFireInTheFrameThatReachesThem) {
    auto* p = player(clip(R"({"name": "tick", "length": 1, "events": [{"time": 0.25, "op": "Hit", "arg": 7}]})"));
    p->play("tick");
    world.runFrames(14);  // 14/60 s < 0.25
    EXPECT_TRUE(probe->hits.empty());
    world.runFrames(1);  // 15/60 s = 0.25
    ASSERT_EQ(probe->hits.size(), 1u);
    EXPECT_NEAR(probe->hits[0].second, 0.25, 1e-4);
}

TEST_F(Animated, LoopingClipFiresItsEventsOnEveryPassEvenInOneLongFrame) {
    auto* p = player(clip(R"({"name": "blink", "loop": true, "length": 0.1,
        "events": [{"time": 0.05, "op": "Hit", "arg": 1}]})"));
    p->play("blink");
    world.setTimeScale(100);
    world.step(0.1f);  // 10 s of game time: 100 passes
    // One hit for each pass, with none lost or doubled where one pass meets the next. The event
    // sits mid-pass, so a rounding error at the 10 s mark cannot change the count.
    EXPECT_EQ(probe->hits.size(), 100u);
    EXPECT_TRUE(p->isPlaying());
}

// No later frame passes time 0, so the first advance has to include its own starting point.
TEST_F(Animated, EventsCarryStringArgumentsAndTimeZeroFiresAtTheStart) {
    auto* p = player(clip(R"({"name": "say", "length": 1, "events": [{"time": 0, "op": "Named", "arg": "open"}]})"));
    p->play("say");
    world.runFrames(1);
    EXPECT_EQ(probe->names, std::vector<std::string>{"open"});
}

TEST_F(Animated, ClipPlayerPlaysByNameDefaultAndFromTheStart) {
    auto* p = player(clip(kSwing));
    p->clips.push_back("marker");  // a name without a file: no keys, no length
    p->defaultClip = "swing";
    EXPECT_FALSE(p->play("nothing"));
    // Without a name, play falls back to defaultClip.
    EXPECT_TRUE(p->play());
    world.runGameSeconds(1.0);
    // After 1 s only the event at 0.5 s has been passed.
    EXPECT_EQ(probe->hits.size(), 1u);
    p->play("swing");  // again from the start: the 0.5 s event comes again
    world.runGameSeconds(0.6);
    EXPECT_EQ(probe->hits.size(), 2u);
    EXPECT_TRUE(p->play("marker"));
    EXPECT_TRUE(p->isPlaying("marker"));
    // With no length the marker is over after a single frame, yet lastPlayed still reports it.
    world.runFrames(1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->lastPlayed(), "marker");
}

// The 120 frames would be 2 s at normal speed, the whole clip. At scale 0 it neither ends nor
// fires, and it still counts as playing.
TEST_F(Animated, TimeScaleZeroHoldsAClip) {
    auto* p = player(clip(kSwing));
    p->play("swing");
    world.setTimeScale(0);
    world.runFrames(120);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_TRUE(probe->hits.empty());
}

// --- state machines ------------------------------------------------------------------------

namespace {
// Each event's number tells which state fired it: 0 for Closed, 1 for Opening, 2 for Open. Opening
// leaves by itself at exitTime 1, its full length, while the other transitions wait for
// parameters. A trigger condition needs no mode; a float condition gives a mode and a value.
const char* kDoor = R"({
  "parameters": [{"name": "open", "type": "trigger"}, {"name": "locked", "type": "bool", "default": true},
                 {"name": "speed", "type": "float"}, {"name": "die", "type": "trigger"}],
  "defaultState": "Closed",
  "states": [
    {"name": "Closed", "loop": true, "clip": {"length": 1, "events": [{"time": 0.5, "op": "Hit", "arg": 0}]}},
    {"name": "Opening", "clip": {"length": 1, "events": [{"time": 0.9, "op": "Hit", "arg": 1}]}},
    {"name": "Open", "clip": {"length": 1, "events": [{"time": 0.1, "op": "Hit", "arg": 2}]}},
    {"name": "Run", "loop": true, "speed": 2, "clip": {"length": 1}},
    {"name": "Dead"}
  ],
  "transitions": [
    {"from": "Closed", "to": "Opening", "conditions": [{"param": "open"}, {"param": "locked", "mode": "ifNot"}]},
    {"from": "Opening", "to": "Open", "exitTime": 1},
    {"from": "Closed", "to": "Run", "conditions": [{"param": "speed", "mode": "greater", "value": 0.5}]},
    {"from": "Run", "to": "Closed", "conditions": [{"param": "speed", "mode": "less", "value": 0.5}]},
    {"from": "any", "to": "Dead", "conditions": [{"param": "die"}]}
  ]
})";

struct Machine : Animated {
    Animator* anim = nullptr;
    // GoogleTest calls this before each test body, so each test starts with a new machine in
    // Closed.
    void SetUp() override {
        anim = root->add<Animator>();
        anim->setController(controller(kDoor));
    }
};
}  // namespace

TEST_F(Machine, StartsInTheDefaultStateWithDeclaredDefaults) {
    EXPECT_EQ(anim->currentState(), "Closed");
    EXPECT_TRUE(anim->getBool("locked"));
    // "speed" declares no default and starts at 0.
    EXPECT_EQ(anim->getFloat("speed"), 0.0f);
}

TEST_F(Machine, TriggerWaitsForItsConditionsAndIsConsumedByTheTransition) {
    anim->setTrigger("open");
    world.runFrames(5);
    EXPECT_EQ(anim->currentState(), "Closed");  // still locked: the trigger stays set
    EXPECT_TRUE(anim->isTriggerSet("open"));
    // Now both conditions hold, and taking the transition uses the trigger up.
    anim->setBool("locked", false);
    world.runFrames(1);
    EXPECT_EQ(anim->currentState(), "Opening");
    EXPECT_FALSE(anim->isTriggerSet("open"));
}

// Opening lasts 1 s. After 0.8 s it is still running; 0.4 s later the machine is in Open and has
// gone past both the event at 0.9 s and Open's own at 0.1 s.
TEST_F(Machine, ExitTimeMovesOnAfterTheClipAndEventsOfBothStatesFire) {
    anim->setBool("locked", false);
    anim->setTrigger("open");
    world.runFrames(1);
    ASSERT_EQ(anim->currentState(), "Opening");
    world.runGameSeconds(0.8);
    EXPECT_EQ(anim->currentState(), "Opening");
    world.runGameSeconds(0.4);
    EXPECT_EQ(anim->currentState(), "Open");
    world.runGameSeconds(0.2);
    ASSERT_GE(probe->hits.size(), 2u);
    // Counted from the back, so hits that Closed may have recorded earlier would not matter.
    EXPECT_EQ(probe->hits[probe->hits.size() - 2].first, 1);
    EXPECT_EQ(probe->hits.back().first, 2);
}

TEST_F(Machine, AChainOfStatesInOneLongFrameStillFiresEachEventInOrder) {
    anim->setBool("locked", false);
    anim->setTrigger("open");
    world.runFrames(1);
    // Drops whatever the first frame recorded, so the count below covers the long frame alone.
    probe->hits.clear();
    world.setTimeScale(100);
    world.step(1.0f / 60.0f);  // 1.67 s of game time: the rest of Opening, then into Open
    // Opening uses up about 1 s of the 1.67 s and fires at 0.9 s. The remaining time, about 0.67
    // s, carries into Open and passes its event at 0.1 s.
    ASSERT_EQ(probe->hits.size(), 2u);
    EXPECT_EQ(probe->hits[0].first, 1);
    EXPECT_EQ(probe->hits[1].first, 2);
    EXPECT_EQ(anim->currentState(), "Open");
}

TEST_F(Machine, FloatConditionsAndStateSpeed) {
    anim->setFloat("speed", 1);
    world.runFrames(1);
    EXPECT_EQ(anim->currentState(), "Run");
    world.runGameSeconds(0.25);
    // 0.25 s at speed 2 is half of the 1 s clip. One frame moves this state by about 0.033, which
    // the tolerance has to cover.
    EXPECT_NEAR(anim->normalizedTime(), 0.5, 0.05);  // the state plays at twice the speed
    anim->setFloat("speed", 0.2f);
    world.runFrames(1);
    EXPECT_EQ(anim->currentState(), "Closed");
}

// A playback speed of 0 stops the clip's time but not the transitions: the trigger still leads to
// Dead.
TEST_F(Machine, AnyStateTransitionAndPlaybackSpeed) {
    anim->speed = 0;
    world.runGameSeconds(2);
    EXPECT_TRUE(probe->hits.empty());  // speed 0 holds the clip
    anim->setTrigger("die");
    world.runFrames(1);
    EXPECT_EQ(anim->currentState(), "Dead");
    anim->setTrigger("die");
    world.runFrames(1);
    EXPECT_TRUE(anim->isTriggerSet("die"));  // no transition from Dead to itself
}

// The 2 s spent disabled are not made up afterwards. Closed fires at 0.5 s, so 0.6 s after
// enabling there is one hit, not several.
TEST_F(Machine, DisabledAnimatorDoesNotAdvance) {
    anim->setEnabled(false);
    world.runGameSeconds(2);
    EXPECT_TRUE(probe->hits.empty());
    anim->setEnabled(true);
    world.runGameSeconds(0.6);
    EXPECT_EQ(probe->hits.size(), 1u);
}

// An unknown state is refused with false and leaves the current one in place.
TEST_F(Machine, PlayJumpsToAState) {
    EXPECT_TRUE(anim->play("Open"));
    EXPECT_FALSE(anim->play("Ajar"));
    EXPECT_EQ(anim->currentState(), "Open");
}

TEST(AnimationData, MalformedFilesAreRefusedWithTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each row breaks one rule and gives a fragment that the error has to contain. The transition
    // from A to A has neither conditions nor an exit time; Opening in kDoor has no conditions
    // either but is accepted for its exitTime.
    const Case cases[] = {
        {R"({"states": []})", "\"states\" must be a non-empty list"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "no state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Bb"}]})", "no state 'Bb'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "needs conditions"},
        {R"({"parameters": [{"name": "go", "type": "trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "og"}]}]})", "no parameter 'og'"},
        {R"({"parameters": [{"name": "v", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "v"}]}]})", "needs a \"mode\""},
        {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "positon", "keys": [[0, [0,0,0]]]}]}}]})",
         "did you mean 'position'"},
        {R"({"states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "op": "X"}]}}]})", "shorter than"},
        {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "alpha", "keys": [[1, 0], [0.5, 1]]}]}}]})",
         "times must increase"},
        {R"({"states": [{"name": "A", "clip": "anim/none.json"}]})", "cannot open"},
    };
    for (const Case& c : cases) {
        try {
            controller(c.json);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining rows are still tried.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("test controller"), std::string::npos) << e.what();
        }
    }
}

// The keys are tried at three levels: controller, state and clip. A single slash does not make a
// comment, so that key is refused as unknown.
TEST(AnimationData, KeysStartingWithTwoSlashesAreCommentsAsInSceneFiles) {
    auto c = controller(R"({"//": "a door", "states": [{"//": "shut", "name": "A",
        "clip": {"//": "still", "length": 1, "curves": []}}]})");
    EXPECT_TRUE(c);
    EXPECT_THROW(controller(R"({"/": "not a comment", "states": [{"name": "A"}]})"), DataError);
}

TEST(AnimationData, ControllersAndClipsLoadAsAssetFiles) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's files.
    fs::path root = fs::temp_directory_path() / ("anim-assets-" + std::to_string(::getpid()));
    fs::create_directories(root / "anim");
    std::ofstream(root / "anim" / "wave.json") << R"({"length": 1, "curves": [{"property": "scale", "keys": [[0, [1,1,1]], [1, [2,2,2]]]}]})";
    // The clip is named from the asset root, not from the folder that hand.json lies in.
    std::ofstream(root / "anim" / "hand.json") << R"({"states": [{"name": "Wave", "clip": "anim/wave.json", "loop": true}]})";
    const AssetLoader* load = findAssetLoader(AnimatorController::kKind);
    // The loader is called through this pointer, so a kind that is not registered must end the
    // test here.
    ASSERT_NE(load, nullptr);
    ASSERT_NE(findAssetLoader(AnimationClip::kKind), nullptr);
    auto asset = (*load)("anim/hand.json", (root / "anim" / "hand.json").string());
    auto c = std::dynamic_pointer_cast<AnimatorController>(asset);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->path, "anim/hand.json");
    ASSERT_NE(c->states[0].clip, nullptr);
    // wave.json gives no name of its own, so the clip takes it from the file name.
    EXPECT_EQ(c->states[0].clip->name, "wave");
    EXPECT_TRUE(c->states[0].loop);
    fs::remove_all(root);
}
