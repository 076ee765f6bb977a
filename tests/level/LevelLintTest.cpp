// The level lint: every scene of the list loads and holds what its components look up, and the
// player cannot leave the level by walking along its fences and walls.
#include "tests/level/LevelLint.h"

#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

using namespace engine;

namespace {

// Loads scenes against preferences kept in memory. prefs is declared before world so that it is
// destroyed after it, and the world never holds on to a store that is gone. SetUp installs the
// store before any scene is loaded.
struct Level : ::testing::Test {
    MemoryPrefs prefs;
    World world{1};
    void SetUp() override {
        world.system<PrefsSystem>().use(prefs);
        prefs.setString("easy", "true");
    }
    void TearDown() override { world.clear(); }

    // Uses EXPECT and returns the result, because ASSERT cannot be used in a function that returns
    // a value. The caller decides whether to stop or to carry on.
    bool load(const std::string& file) {
        std::string error;
        bool ok = loadScene(world, file, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    static std::string fileOf(const std::string& contentPath) { return contentDir() + "/" + contentPath; }
};

// An empty list gives an empty string, so comparing with "" prints every line when a check fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace

TEST_F(Level, EverySceneOfTheListLoadsAndHoldsWhatItsComponentsLookUp) {
    Json list = Json::parse(readTextFile(fileOf("scenes/list.json")));
    // Without this, an empty list would let the loop below pass without checking a scene.
    ASSERT_GE(list["scenes"].size(), 2u);
    for (auto& s : list["scenes"]) {
        std::string name = s["name"];
        // The file defaults to the scene's name: Act1NewHouse becomes scenes/Act1NewHouse.json.
        std::string file = s.value("file", "scenes/" + name + ".json");
        SCOPED_TRACE(name);
        // load has already recorded the failure, so the remaining scenes still get their turn.
        if (!load(fileOf(file))) continue;
        world.step(1.0f / 60);
        EXPECT_EQ(joined(level_lint::missingLookups(world)), "");
    }
}

TEST_F(Level, TheLintNamesWhatAMissingObjectLeavesUnfound) {
    ASSERT_TRUE(load(fileOf("scenes/Act1NewHouse.json")));
    // Two ways of not being found: one object is switched off, the other renamed. The canvas is
    // checked without a type name, as several types in the table look it up.
    world.findByName("PlayerDeadNight[dont_rename]")->setActive(false);
    world.findByName("Canvas_[dont_rename]")->setName("Canvas");
    std::string report = joined(level_lint::missingLookups(world));
    EXPECT_NE(report.find("no active object named \"PlayerDeadNight[dont_rename]\" (DeadTrigget looks it up)"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("no active object named \"Canvas_[dont_rename]\""), std::string::npos) << report;
}

TEST_F(Level, TheFinalNightHoldsWhatItReliesOn) {
    ASSERT_TRUE(load(fileOf("scenes/Act1NewHouse.json")));
    EXPECT_EQ(joined(level_lint::finalNightFaults(world)), "");
}

TEST_F(Level, TheFinalNightLintNamesEachBrokenPiece) {
    ASSERT_TRUE(load(fileOf("scenes/Act1NewHouse.json")));
    struct Case {
        const char* object;
        std::function<void(SceneObject&)> breakIt;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"Basement/Lab/LabPoint", [](SceneObject& o) { o.transform().setPosition({9, -3.2f, 24}); }, "lies in no TriggerSleepPlayer"},
        {"Basement/FinalCutscene/CutsceneCamera", [](SceneObject& o) { o.setTag("MainCamera"); }, "tagged MainCamera"},
        {"Basement/RitualRoom/RitualDoorPoint", [](SceneObject& o) { o.transform().setLocalEulerAngles({0, 30, 0}); }, "does not read as shut"},
        {"Basement/Lab/Potion", [](SceneObject& o) { o.setTag("Untagged"); }, "tagged Potion"},
    };
    // The changes are not undone, so they pile up from case to case. Each case therefore looks
    // only for its own phrase, not for a report with a single line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        SceneObject* o = world.findPath(c.object);
        ASSERT_NE(o, nullptr);
        c.breakIt(*o);
        std::string report = joined(level_lint::finalNightFaults(world));
        EXPECT_NE(report.find(c.says), std::string::npos) << report;
    }
}

TEST_F(Level, ABotWalkingEveryFenceAndWallNeverLeavesTheLevel) {
    ASSERT_TRUE(load(fileOf("scenes/Act1NewHouse.json")));
    auto report = level_lint::walkTheBoundary(world);
    // Also fails when the bot cannot be set up, as the reason is filed among the escapes.
    EXPECT_EQ(joined(report.escapes), "");
    EXPECT_GT(report.walls, 20) << "the fences and the house walls are walked";
    // Eight walks per wall are possible; an average of three allows for sides without floor and
    // blocked starts.
    EXPECT_GE(report.walks, 3 * report.walls) << "both ways, standing and crouched, on each side with floor";
}

TEST_F(Level, TheBotFindsTheGapOfAFencePostTakenOutOfTheGarden) {
    // A copy of the level whose garden lacks one post of the south fence, with its rails.
    Json level = Json::parse(readTextFile(fileOf("scenes/Act1NewHouse.json")));
    bool patched = false;
    for (auto& o : level["objects"])
        if (o.value("name", "") == "Garden") {
            o["overrides"]["SouthFence1/Post2"]["Object"]["active"] = false;
            patched = true;
        }
    // If the garden were renamed, the copy would be whole and the test would look for a gap that
    // is not there.
    ASSERT_TRUE(patched);
    // The process id keeps test runs at the same time from sharing a file.
    std::string file = (std::filesystem::temp_directory_path() /
                        ("level-lint-broken-" + std::to_string(getpid()) + ".json")).string();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(file) << level.dump();
    bool loaded = load(file);
    // Removed before the assertion, so a failed load leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded);
    auto report = level_lint::walkTheBoundary(world);
    ASSERT_FALSE(report.escapes.empty());
    // The bot skips inactive objects, so the post taken out is not itself walked, and the escape
    // has to come from a walk along another one.
    EXPECT_NE(report.escapes.front().find("Garden/SouthFence1/Post"), std::string::npos) << joined(report.escapes);
}
