/*
 * Checks how the game scene takes over what the menu stored. MainMenuSettingsInGame reads string
 * flags from the preference store and applies them to the friend's speed, the difficulty objects,
 * the music source and the performance objects. The store must be filled before the scene is
 * created, because the settings are read at creation. Most effects show at once, while the
 * difficulty cases are checked after one frame.
 */
#include "menus/MainMenuSettingsInGame.h"

#include "friend/EnemyAIController.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace engine;

namespace {

// Differs from the four difficulty speeds (2, 3, 4.3 and 8), so a speed still at 5.5 proves that
// no difficulty was applied.
constexpr float kSceneSpeed = 5.5f;
using Stored = std::map<std::string, std::string>;

// The game scene's music object with its settings, the friend and the difficulty and performance
// objects, created at once after the store holds what the menu wrote.
struct GameScene {
    World world{1};
    SceneObject* music = nullptr;
    AudioSource* musicSource = nullptr;
    MainMenuSettingsInGame* settings = nullptr;
    EnemyAIController* ai = nullptr;
    SceneObject* normal = nullptr;
    SceneObject* hard = nullptr;
    SceneObject* easy = nullptr;
    SceneObject* lamp = nullptr;      // hidden in performance mode
    SceneObject* flatLight = nullptr;  // shown in performance mode

    // The order matters here: store first, then the objects in one batch, then the references
    // between them. The batch closes as the constructor returns, so the settings start with their
    // references already in place.
    explicit GameScene(const Stored& stored) {
        for (auto& [key, value] : stored) prefs(world).setString(key, value);
        auto batch = world.deferCreation();
        SceneObject* friendObject = world.createObject("Friend");
        friendObject->setTag("AI");
        ai = friendObject->add<EnemyAIController>();
        ai->setEnabled(false);  // only its speed matters here
        ai->speedMonPlus = kSceneSpeed;
        easy = world.createObject("EasyOnly");
        normal = world.createObject("NormalAndUp");
        hard = world.createObject("HardAndUp");
        lamp = world.createObject("Lamp");
        flatLight = world.createObject("FlatLight");
        // Starts hidden, the opposite of the lamp, so that the swap in performance mode is visible
        // on both objects.
        flatLight->setActive(false);
        music = world.createObject("Music");
        musicSource = music->add<AudioSource>();
        settings = music->add<MainMenuSettingsInGame>();
        settings->easy = easy;
        settings->normal = normal;
        settings->hard = hard;
        settings->friend_ = friendObject;
        settings->tohideSP = {lamp};
        settings->toOnSP = {flatLight};
    }
    bool exists(const char* name) { return world.findByName(name) != nullptr; }
};

// One row pairs the stored flags with what must remain of the scene. Easy removes both the normal
// and the hard object, normal removes just the hard one, and the other rows keep both.
struct DifficultyCase {
    Stored stored;
    bool normalKept;
    bool hardKept;
    float speed;
};

}  // namespace

TEST(MainMenuSettingsInGameTest, TheStoredDifficultySetsTheFriendsRunningSpeedAndTheObjectsKept) {
    const DifficultyCase cases[] = {
        {{{"easy", "true"}}, false, false, 2.0f},
        {{{"normal", "true"}}, true, false, 3.0f},
        {{{"hard", "true"}}, true, true, 4.3f},
        {{{"extreme", "true"}}, true, true, 8.0f},
        {{{"invisibilityPointion", "true"}}, true, true, kSceneSpeed},
        {{}, true, true, kSceneSpeed},
        {{{"easy", "True"}, {"hard", "false"}}, true, true, kSceneSpeed},  // flags compare exactly
        {{{"normal", "true"}, {"extreme", "true"}}, true, false, 3.0f},     // the first match only
        {{{"easy", "true"}, {"hard", "true"}}, false, false, 2.0f},
    };
    // Each row gets a new scene, since applying a difficulty removes objects and overwrites the
    // speed for good.
    for (const auto& c : cases) {
        std::string label;
        for (auto& [k, v] : c.stored) label += k + "=" + v + " ";
        SCOPED_TRACE(label.empty() ? "nothing stored" : label);
        GameScene scene(c.stored);
        // The objects are looked up by name after a frame, so that their removal has taken effect.
        scene.world.runFrames(1);
        EXPECT_EQ(scene.exists("NormalAndUp"), c.normalKept);
        EXPECT_EQ(scene.exists("HardAndUp"), c.hardKept);
        EXPECT_TRUE(scene.exists("EasyOnly")) << "no difficulty removes the easy object";
        EXPECT_FLOAT_EQ(scene.ai->speedMonPlus, c.speed);
    }
}

TEST(MainMenuSettingsInGameTest, TheMusicPlaysOnlyWhenTheStoreSaysExactlyTrue) {
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"false", false}, {"True", false}, {"", false}};
    for (auto [value, plays] : cases) {
        SCOPED_TRACE(std::string("music=") + value);
        // An empty value stands for a missing key: the store is left without "music" instead of
        // holding an empty string.
        GameScene scene(*value ? Stored{{"music", value}} : Stored{});
        EXPECT_EQ(scene.musicSource->enabled(), plays);
    }
}

// No frame is run before the checks, so the swap and the quality change must both happen while the
// scene is being created.
TEST(MainMenuSettingsInGameTest, PerformanceModeSwapsTheObjectsAndDropsToTheLowestQuality) {
    GameScene scene(Stored{{"SuperPer", "true"}});
    EXPECT_FALSE(scene.lamp->activeSelf());
    EXPECT_TRUE(scene.flatLight->activeSelf());
    EXPECT_EQ(app(scene.world).qualityLevel(), 0);
    EXPECT_TRUE(app(scene.world).expensiveChangesApplied());
}

TEST(MainMenuSettingsInGameTest, WithoutPerformanceModeTheObjectsAndQualityStay) {
    // Here the empty value really is stored, unlike in the music test. All three values must leave
    // performance mode off, because the flag is matched exactly and "TRUE" does not count.
    for (const char* value : {"false", "TRUE", ""}) {
        SCOPED_TRACE(std::string("SuperPer=") + value);
        GameScene scene(Stored{{"SuperPer", value}});
        EXPECT_TRUE(scene.lamp->activeSelf());
        EXPECT_FALSE(scene.flatLight->activeSelf());
        // 3 is the level the application has when nothing lowers it; performance mode would have
        // made it 0.
        EXPECT_EQ(app(scene.world).qualityLevel(), 3);
    }
}

// "easy" and "SuperPer" are chosen because they touch the most references: the friend, the normal
// and hard objects and both lists. All of these are unset or hold an empty Ref, and the object has
// no AudioSource either.
TEST(MainMenuSettingsInGameTest, MissingSceneReferencesAreSkipped) {
    World world{1};
    prefs(world).setString("easy", "true");
    prefs(world).setString("SuperPer", "true");
    auto batch = world.deferCreation();
    auto* settings = world.createObject("Music")->add<MainMenuSettingsInGame>();
    settings->tohideSP = {Ref<SceneObject>()};
    settings->toOnSP = {Ref<SceneObject>()};
    // Closes the batch by hand, since the settings have to start before the frame below and not at
    // the end of the test.
    batch.finish();
    world.runFrames(1);
    // Reaching quality 0 shows that the empty list entries did not stop the rest of performance
    // mode from being applied.
    EXPECT_EQ(app(world).qualityLevel(), 0);
}
