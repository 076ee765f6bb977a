// Navigation: the bake of a small house-sized level, and one crowd update of three agents
// patrolling it.
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

// A 30 x 30 floor split into four rooms by two walls, each with a doorway, and some furniture.
NavGeometry houseLevel() {
    NavGeometry g;
    auto box = [&](Vec3 c, Vec3 s) { g.addBox(glm::translate(Mat4(1), c), s); };
    box({0, -0.1f, 0}, {30, 0.2f, 30});
    box({-8.5f, 1.5f, 0}, {13, 3, 0.2f});  // east-west wall, doorway from x = -2 to 0
    box({8.5f, 1.5f, 0}, {13, 3, 0.2f});
    box({0, 1.5f, -8.5f}, {0.2f, 3, 13});  // north-south wall, doorway from z = -2 to 0
    box({0, 1.5f, 8.5f}, {0.2f, 3, 13});
    for (int i = 0; i < 4; ++i) box({-10.0f + 6 * i, 0.4f, -10.0f + 5 * i}, {1.5f, 0.8f, 0.8f});
    return g;
}

void BM_BakeHouseLevel(benchmark::State& state) {
    NavGeometry g = houseLevel();
    NavMesh mesh;
    for (auto _ : state) {
        NavBakeReport r = mesh.bake(g, NavBakeSettings{});
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.polygons);
    }
}
BENCHMARK(BM_BakeHouseLevel)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdateThreeAgents(benchmark::State& state) {
    World w;
    NavSystem& nav = w.system<NavSystem>();
    if (!nav.bake(houseLevel()).ok) state.SkipWithError("bake failed");
    const Vec3 ends[3][2] = {{{-10, 0, -10}, {10, 0, 10}}, {{10, 0, -10}, {-10, 0, 10}}, {{-12, 0, 5}, {12, 0, -5}}};
    NavAgent* agents[3];
    int leg[3] = {1, 1, 1};
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = w.createObject("Agent");
        o->transform().setPosition(ends[i][0]);
        agents[i] = o->add<NavAgent>();
        agents[i]->setDestination(ends[i][1]);
    }
    for (auto _ : state) {
        nav.frame(1 / 60.f);
        for (int i = 0; i < 3; ++i)
            if (!agents[i]->hasPath() && !agents[i]->pathPending()) {
                leg[i] ^= 1;
                agents[i]->setDestination(ends[i][leg[i]]);
            }
    }
}
BENCHMARK(BM_CrowdUpdateThreeAgents)->Unit(benchmark::kMicrosecond);

}  // namespace
