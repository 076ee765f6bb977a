/*
 * Checks baking from the colliders, settings and links of a scene rather than from geometry handed
 * over directly. Scenes are built in code or loaded from a JSON file in the temporary directory;
 * the bake leaves its mesh in the world's navigation system, where the tests probe it or let an
 * agent walk. One test does not bake its second scene, so that the agent's first frame has to do
 * it.
 */
#include "NavLevels.h"

#include "platform/nav/NavSettings.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using namespace navtest;

namespace {

// Returns the collider, so that a caller can still make it a trigger or change its object's layer
// before the bake. The scale gives the extent of a unit shape: 0.2 high at y = -0.1 is a floor
// with its top at 0.
template <class C = BoxCollider>
C* solid(World& w, const char* name, Vec3 position, Vec3 scale, bool isStatic = true, Vec3 euler = {}) {
    SceneObject* o = w.createObject(name);
    o->transform().setPosition(position);
    o->transform().setLocalScale(scale);
    o->transform().setEulerAngles(euler);
    o->setStatic(isStatic);
    return o->add<C>();
}

}  // namespace

TEST(NavSceneBake, StaticCollidersOnWalkableLayersMakeTheMeshAndNothingElseDoes) {
    World w;
    solid(w, "Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    solid(w, "Wall", {0, 1.5f, 0}, {12, 3, 0.4f});
    solid(w, "TurnedWall", {-5, 1.5f, 5}, {6, 3, 0.4f}, true, {0, 90, 0});  // along z from 2 to 8
    solid(w, "Crate", {5, 0.5f, -5}, {1, 1, 1}, false);                      // moves: no obstacle
    solid(w, "Volume", {-5, 0.5f, -5}, {1, 1, 1})->isTrigger = true;         // blocks nothing
    solid<SphereCollider>(w, "Ball", {5, 0.5f, 5}, {2, 2, 2});               // radius 1
    solid(w, "Marker", {0, 0.5f, -7}, {1, 1, 1})->object().setLayer(5);     // not walkable
    SceneObject* settings = w.createObject("Navigation");
    settings->add<NavSettings>()->walkableLayers = {"Default"};

    NavBakeReport r = w.system<NavSystem>().bake();
    ASSERT_TRUE(r.ok) << r.error;
    const NavMesh& mesh = w.system<NavSystem>().mesh();
    struct Probe {
        const char* what;
        Vec3 at;
        bool onMesh;
    };
    // Probes beside an obstacle have to clear its margin too: the turned wall's face is at x =
    // -4.8, 1.8 from the probe at -3, and the ball reaches z = 6, 0.8 from the probe at 6.8. The
    // marker is ignored altogether, so the floor beneath it stays walkable.
    Probe probes[] = {
        {"open floor", {8, 0, -8}, true},     {"under the wall", {3, 0, 0}, false},
        {"under the turned wall", {-5, 0, 6}, false}, {"beside the turned wall", {-3, 0, 6}, true},
        {"under the moving crate", {5, 0, -5}, true}, {"in the trigger volume", {-5, 0, -5}, true},
        {"under the ball", {5, 0, 5}, false},  {"beside the ball", {5, 0, 6.8f}, true},
        {"under the marker on another layer", {0, 0, -7}, true},
    };
    for (const Probe& p : probes) EXPECT_EQ(mesh.isOnMesh(p.at), p.onMesh) << p.what;
}

TEST(NavSceneBake, SceneSettingsAndLinksApplyAndVerboseRunsPrintTheBake) {
    World w;
    w.verbose = true;
    solid(w, "Left", {-3.5f, 0.5f, 0}, {5, 1, 6});
    solid(w, "Right", {3.5f, 0.5f, 0}, {5, 1, 6});
    SceneObject* a = w.createObject("A");
    a->transform().setPosition({-1.2f, 1, 0});
    SceneObject* b = w.createObject("B");
    b->transform().setPosition({1.2f, 1, 0});
    auto* link = w.createObject("Jump")->add<OffMeshLink>();
    link->start = a;
    link->end = b;
    w.createObject("Navigation")->add<NavSettings>()->agentRadius = 1.0f;

    testing::internal::CaptureStderr();
    NavBakeReport r = bakeNavigation(w);
    // The capture ends before the first assertion, because a failing one would leave the test with
    // stderr still redirected.
    std::string out = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.links, 1);
    EXPECT_NE(out.find("navigation: baked"), std::string::npos) << out;
    EXPECT_NE(out.find(" ms"), std::string::npos) << out;
    const NavMesh& mesh = w.system<NavSystem>().mesh();
    EXPECT_FLOAT_EQ(mesh.settings().agentRadius, 1.0f);
    // The platform ends at x = -1, so a radius of 1 moves the mesh's edge to -2, between the two
    // probes. The margin of 0.45 used elsewhere would leave -1.8 on the mesh.
    EXPECT_FALSE(mesh.isOnMesh({-1.8f, 1, 0}));  // within the wider radius of the edge
    EXPECT_TRUE(mesh.isOnMesh({-2.5f, 1, 0}));
    EXPECT_GT(mesh.findPath({-4, 1, 0}, {4, 1, 0}).back().x, 3.9f);
}

TEST(NavSceneBake, NewSceneDropsTheMeshAndAScenesAgentBakesItOnItsFirstFrame) {
    World w;
    solid(w, "Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    ASSERT_TRUE(bakeNavigation(w).ok);
    w.clear();
    EXPECT_FALSE(w.system<NavSystem>().hasMesh());

    // No bake is called for this floor: the agent can only reach x = 3 if its own update brings a
    // mesh about.
    solid(w, "Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
    NavAgent* agent = makeAgent(w, {0, 0, 0});
    agent->setDestination({3, 0, 0});
    w.runGameSeconds(3);
    EXPECT_TRUE(w.system<NavSystem>().hasMesh());
    EXPECT_NEAR(agent->transform().position().x, 3, 0.15f);
}

TEST(NavSceneBake, SceneFileSetsUpSettingsLinksAndAnAgentThatCrossesTheLink) {
    // The link's points are relative to its object at y = 1, so they become (-1.2, 1, 0) and (1.2,
    // 1, 0). It runs one way, from the side where the agent starts. The destination comes from the
    // file too, so nothing below sets one.
    const char* text = R"({"objects": [
      {"name": "Left", "static": true, "position": [-3.5, 0.5, 0], "scale": [5, 1, 6],
       "components": [{"type": "BoxCollider"}]},
      {"name": "Right", "static": true, "position": [3.5, 0.5, 0], "scale": [5, 1, 6],
       "components": [{"type": "BoxCollider"}]},
      {"name": "Navigation", "components": [
        {"type": "NavSettings", "agentRadius": 0.3, "agentHeight": 1.6, "maxClimb": 0.3, "maxSlope": 40,
         "cellSize": 0.1, "cellHeight": 0.05, "walkableLayers": ["Default"]}]},
      {"name": "Jump", "position": [0, 1, 0], "components": [
        {"type": "OffMeshLink", "startPoint": [-1.2, 0, 0], "endPoint": [1.2, 0, 0], "bidirectional": false}]},
      {"name": "Friend", "position": [-4, 1, 0], "components": [
        {"type": "NavAgent", "speed": 2, "acceleration": 20, "angularSpeed": 360, "stoppingDistance": 0,
         "destination": [4, 1, 0]}]}
    ]})";
    std::string file = (std::filesystem::temp_directory_path() / "nav-scene-test.json").string();
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before the scene is loaded.
    std::ofstream(file) << text;
    World w;
    std::string error;
    ASSERT_TRUE(loadScene(w, file, &error)) << error;
    NavBakeReport r = bakeNavigation(w);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.links, 1);
    EXPECT_FLOAT_EQ(w.system<NavSystem>().mesh().settings().agentRadius, 0.3f);
    auto* agent = w.findPath("Friend")->get<NavAgent>();
    ASSERT_TRUE(agent->isOnNavMesh());
    bool sawLink = false;
    // Stops at the first frame on the link, since that state passes. The limit is 10 s, and the
    // agent has 2.8 units to go at speed 2.
    for (int i = 0; i < 600 && !sawLink; ++i) {
        w.step(1 / 60.f);
        sawLink = agent->isOnOffMeshLink();
    }
    EXPECT_TRUE(sawLink);
    w.runGameSeconds(4);
    EXPECT_NEAR(agent->transform().position().x, 4, 0.15f);
    std::filesystem::remove(file);
}

TEST(NavSceneBake, SceneFileThatWritesAnAgentsStateIsRefusedByName) {
    const char* text = R"({"objects": [
      {"name": "Friend", "components": [{"type": "NavAgent", "isOnNavMesh": true}]}]})";
    std::string file = (std::filesystem::temp_directory_path() / "nav-scene-bad.json").string();
    std::ofstream(file) << text;
    World w;
    std::string error;
    EXPECT_FALSE(loadScene(w, file, &error));
    // The message has to name the object as well as the reason, so that the entry can be found in
    // the file.
    EXPECT_NE(error.find("Friend"), std::string::npos) << error;
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    std::filesystem::remove(file);
}
