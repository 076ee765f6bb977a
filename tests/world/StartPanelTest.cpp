// The level's opening: played with the controls hidden and the look off, handed over to the player
// at its end, and skipped by running all game time a hundred times faster to the same end state.
#include "WorldFixture.h"

#include "world/PanelStartGame.h"
#include "world/Removal.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/ui/Button.h"

using namespace engine;
using namespace world_fixture;

namespace {

constexpr float kOpeningSeconds = 6;

// The opening: the camera rig flies over the garden while a timer of the level runs.
constexpr const char* kOpening = R"({
  "name": "opening", "length": 6,
  "curves": [ { "path": "Rig", "property": "position", "keys": [[0, [0, 10, -10]], [6, [0, 2, 0]]] } ],
  "events": [ { "time": 0, "op": "falseGame" }, { "time": 6, "op": "StartGame" } ]
})";

struct Opening : Level {
    PanelStartGame* panel = nullptr;
    SceneObject* skipButton = nullptr;
    Button* skip = nullptr;
    SceneObject* rig = nullptr;

    void build() {
        start(false);
        auto batch = world.deferCreation();
        SceneObject* opening = world.createObject("Opening");
        rig = world.createObject("Rig", opening);
        auto* clips = opening->add<ClipPlayer>();
        clips->clipFiles = {AnimationClip::fromJson(Json::parse(kOpening), "opening")};
        clips->defaultClip = "opening";
        clips->playOnStart = true;
        panel = opening->add<PanelStartGame>();
        skipButton = world.createObject("SkipButton", world.findByName("Canvas_[dont_rename]"));
        skip = skipButton->add<Button>();
        skip->onClick.push_back(UiCall{opening, "PanelStartGame", "buttonSkipCutscaneEnteract", {}});
        panel->buttonSkipCutscane = skipButton;
        panel->cameraOff = player;
        panel->uiElementsFade = fader;
        // A level timer that the skip must hurry along with everything else.
        world.createObject("Snowfall")->add<Destroy>()->time = 4;
    }

    struct EndState {
        Vec3 rig, player;
        bool lookOn, controlsShown, skipGone, timerDone;
        float timeScale;
    };
    EndState endState() const {
        return {rig->transform().position(), player->transform().position(), look->enabled(), !controlsHidden(),
                world.findByName("SkipButton") == nullptr, world.findByName("Snowfall") == nullptr,
                world.timeScale()};
    }
    // Frames of 1/60 s of real time until the opening has handed over; the real seconds that took.
    double playOut() {
        frame();
        double real = 1.0 / 60;
        while (!look->enabled() && real < 20) {
            frame();
            real += 1.0 / 60;
        }
        frame();
        return real;
    }
};

TEST(Opening, PlaysWithTheControlsHiddenAndTheLookOff) {
    Opening o;
    o.build();
    o.frame();
    EXPECT_FALSE(o.look->enabled());
    EXPECT_TRUE(o.controlsHidden());
    o.world.runGameSeconds(kOpeningSeconds - 1);
    EXPECT_FALSE(o.look->enabled());
    EXPECT_TRUE(o.controlsHidden());
    EXPECT_NE(o.world.findByName("SkipButton"), nullptr);
}

TEST(Opening, ItsEndHandsOverAtNormalSpeedWithTheControlsShown) {
    Opening o;
    o.build();
    const double real = o.playOut();
    EXPECT_NEAR(real, kOpeningSeconds, 2.0 / 60);
    const Opening::EndState end = o.endState();
    EXPECT_TRUE(near(end.rig, {0, 2, 0}));
    EXPECT_TRUE(end.lookOn);
    EXPECT_TRUE(end.controlsShown);
    EXPECT_TRUE(end.skipGone);
    EXPECT_TRUE(end.timerDone);
    EXPECT_FLOAT_EQ(end.timeScale, 1);
}

TEST(Opening, TheSkipRunsItAHundredTimesFasterToTheSameEndState) {
    Opening played;
    played.build();
    played.playOut();
    const Opening::EndState normal = played.endState();

    Opening skipped;
    skipped.build();
    skipped.frames(60);
    skipped.skip->click();
    EXPECT_FLOAT_EQ(skipped.world.timeScale(), PanelStartGame::kSkipTimeScale);
    skipped.frame();
    EXPECT_FALSE(skipped.look->enabled()) << "still the opening, only faster";
    EXPECT_TRUE(skipped.controlsHidden());
    const double real = skipped.playOut();
    EXPECT_LT(real, 0.1) << "five game seconds at a hundred times";
    const Opening::EndState end = skipped.endState();
    EXPECT_TRUE(near(end.rig, normal.rig));
    EXPECT_TRUE(near(end.player, normal.player, 0.01f)) << "the player stood through a hundredfold physics";
    EXPECT_EQ(end.lookOn, normal.lookOn);
    EXPECT_EQ(end.controlsShown, normal.controlsShown);
    EXPECT_EQ(end.skipGone, normal.skipGone);
    EXPECT_EQ(end.timerDone, normal.timerDone);
    EXPECT_FLOAT_EQ(end.timeScale, 1);
}

}  // namespace
