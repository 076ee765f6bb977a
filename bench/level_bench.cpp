// A frame of the first level as the game runs it headless: the whole world step (components,
// physics, navigation, animation, UI) with the scene loaded from content/. Idle is the friend on
// patrol while the player stands in the house; the chase puts the player in front of him (his
// catch switched off, so that the chase goes on), and the mimic he summons hunts the player on all
// of its 20 strands (its bursting touch switched off too, its strands held until they are blocked).
// The final cutscene is the ritual playing in the basement where the final fight is played (the
// level does not hold it yet). Every frame counts its heap allocations, which must be 0 once the
// level has settled. The scene load includes the navigation bake.
#include "interaction/Raycast.h"
#include "mimic/Leg.h"
#include "mimic/Mimic.h"
#include "platform/core/Profile.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace engine;

struct Level {
    std::unique_ptr<Prefs> prefs = openPrefs(":memory:", nullptr);
    World world{1};
    bool loaded = false;

    // A scene of the scene list, or a scene file.
    explicit Level(const std::string& scene = "Act1NewHouse") {
        prefs->setString("easy", "true");
        world.system<PrefsSystem>().use(*prefs);
        SceneManager& scenes = world.system<SceneManager>();
        loaded = scene.ends_with(".json") ? scenes.loadPath(scene) : scenes.load(scene);
    }
    ~Level() { world.clear(); }
};

// afterEach runs after every measured frame, to sample what the frame left behind.
template <class AfterEach = void (*)()>
void measureFrames(benchmark::State& state, World& w, AfterEach afterEach = [] {}) {
    const uint64_t before = profile::allocations();
    for (auto _ : state) {
        w.step(1.0f / 60.0f);
        afterEach();
    }
    state.counters["allocs/frame"] = double(profile::allocations() - before) / double(state.iterations());
}

void BM_LevelFrameIdle(benchmark::State& state) {
    Level level;
    if (!level.loaded) return state.SkipWithError("the level did not load");
    level.world.runFrames(600);  // the opening and the first patrol legs
    measureFrames(state, level.world);
}
BENCHMARK(BM_LevelFrameIdle)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_LevelFrameChase(benchmark::State& state) {
    Level level;
    if (!level.loaded) return state.SkipWithError("the level did not load");
    World& w = level.world;
    w.runFrames(120);
    SceneObject* friendObject = w.findByName("Friend");
    SceneObject* player = w.findByTag("Player");
    if (!friendObject || !player) return state.SkipWithError("no friend or player in the level");
    // The catch would end the chase within two seconds: keep him chasing.
    for (auto& c : friendObject->components())
        if (c->typeName() == std::string_view("DeadTrigget")) c->setEnabled(false);
    player->transform().setPosition(Vec3(16, 0.95f, 18));
    // Seeing the player, the friend summons the mimic; a level without that gets it from its template.
    w.runFrames(30);
    SceneObject* mimicObject = w.findByTag("Mimic");
    if (!mimicObject) mimicObject = w.instantiate(*templateFile("templates/mimic.json"), Vec3(13, 0.8f, 18));
    Mimic* mimic = mimicObject->get<Mimic>();
    if (!mimic) return state.SkipWithError("the mimic has no body");
    // Its touch would burst it on the player and end the chase: it keeps hunting instead.
    for (auto& c : mimicObject->components())
        if (auto* volume = dynamic_cast<Collider*>(c.get()); volume && volume->isTrigger) volume->setEnabled(false);
    mimic->minLegLifetime = mimic->maxLegLifetime = 1e6f;
    for (int i = 0; i < 900 && mimic->legCount < 20; ++i) w.step(1.0f / 60.0f);
    std::vector<Leg*> strands;
    mimicObject->getAllInChildren<Leg>(strands);
    for (Leg* l : strands) l->minDuration = 1e6f;  // none lets go by distance while measuring
    w.runFrames(300);
    // The hunt goes on through the measured frames, and strands that the player's body or a wall
    // blocks let go and are planted again: the mean over the frames says what was measured.
    const int planted = mimic->legCount;
    uint64_t strandFrames = 0;
    measureFrames(state, w, [&] { strandFrames += uint64_t(std::max(mimic->legCount, 0)); });
    state.counters["strands at start"] = double(planted);
    state.counters["strands"] = double(strandFrames) / double(state.iterations());
}
BENCHMARK(BM_LevelFrameChase)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Ten seconds of the ritual from the use of the healing ball: the balls placed, the glows put out,
// the ritual effects, the window bursting and the wand flung out (the timeline hands over to the
// final fight after 11.8 s). A fixed count of frames, since the cutscene plays only once.
void BM_LevelFrameFinalCutscene(benchmark::State& state) {
    Level level(GAME_SOURCE_DIR "/tests/scenarios/fixtures/final-basement.json");
    if (!level.loaded) return state.SkipWithError("the basement did not load");
    World& w = level.world;
    w.runFrames(2);
    SceneObject* camera = w.findByTag("MainCamera");
    Raycast* view = camera ? camera->get<Raycast>() : nullptr;
    if (!view || !view->heal) return state.SkipWithError("the healing ball is not in view");
    view->Use();
    w.step(1.0f / 60.0f);
    SceneObject* cutscene = w.findByName("Cutscene");
    if (!cutscene) return state.SkipWithError("the ritual did not start");
    measureFrames(state, w);
    state.counters["still playing"] = cutscene->activeInScene() ? 1 : 0;
}
BENCHMARK(BM_LevelFrameFinalCutscene)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_LevelLoadWithNavBake(benchmark::State& state) {
    Level level;
    if (!level.loaded) return state.SkipWithError("the level did not load");
    SceneManager& scenes = level.world.system<SceneManager>();
    for (auto _ : state)
        if (!scenes.load("Act1NewHouse")) return state.SkipWithError("the level did not load");
}
BENCHMARK(BM_LevelLoadWithNavBake)->Unit(benchmark::kMillisecond);

}  // namespace
