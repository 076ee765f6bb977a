// Queries as the game makes them, in a world of 300 boxes: the two targeting rays of the view
// (the 3-unit prompt ray and the 500-unit one that clears targets), alone and with one object moved
// before each pair (so that the physics world must bring what moved up to date first), and the
// friend's sight check (a sphere query, then a line of sight ray to the player). A moving player is
// a character mover walking about in the same world.
#include "bench/BenchWorlds.h"
#include "friend/FieldOfView.h"
#include "platform/core/Profile.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace engine;

struct Yard {
    World world{1};
    SceneObject* player = nullptr;
    Yard() {
        bench::buildBoxYard(world);
        auto batch = world.deferCreation();
        player = world.createObject("Player");
        player->setLayer(8);
        player->transform().setPosition(Vec3(1.5f, 1, 1));
        auto* mover = player->add<CharacterMover>();
        mover->height = 1.8f;
        mover->radius = 0.4f;
    }
};

void targetingRays(World& w, Vec3 eye, Vec3 dir) {
    RaycastHit hit;
    benchmark::DoNotOptimize(physics::raycast(w, eye, dir, hit, 3.0f));
    benchmark::DoNotOptimize(physics::raycast(w, eye, dir, hit, 500.0f));
}

void BM_TargetingRays(benchmark::State& state) {
    Yard y;
    y.world.step(1.0f / 60.0f);
    const bool moveFirst = state.range(0) != 0;
    Transform& moved = y.player->transform();
    float t = 0;
    const uint64_t before = profile::allocations();
    for (auto _ : state) {
        if (moveFirst) {
            t += 0.01f;
            moved.setPosition(Vec3(1.5f + 0.5f * std::sin(t), 1, 1 + 0.5f * std::cos(t)));
        }
        targetingRays(y.world, bench::targetingEye(), bench::targetingDirection());
    }
    state.counters["allocs/pair"] = double(profile::allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_TargetingRays)->ArgName("moved")->Arg(0)->Arg(1);

void BM_SightCheck(benchmark::State& state) {
    Yard y;
    FieldOfView* sight = nullptr;
    {
        auto batch = y.world.deferCreation();
        SceneObject* eye = y.world.createObject("Friend");
        eye->transform().setPosition(Vec3(1.5f, 1.6f, -6));
        sight = eye->add<FieldOfView>();
        sight->radius = 10;
        sight->angle = 90;
        sight->targetMask = 1u << 8;
        sight->obstructionMask = 1;
    }
    y.world.step(1.0f / 60.0f);
    const uint64_t before = profile::allocations();
    for (auto _ : state) {
        sight->FieldOfViewCheck();
        benchmark::DoNotOptimize(sight->canSeePlayer);
    }
    state.counters["allocs/check"] = double(profile::allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_SightCheck);

// One physics step of the yard with the player walking: the mover's sweeps and the sync of what moved.
void BM_YardStepWithWalker(benchmark::State& state) {
    Yard y;
    auto* mover = y.player->get<CharacterMover>();
    y.world.runFrames(10);
    float t = 0;
    const uint64_t before = profile::allocations();
    for (auto _ : state) {
        t += 0.02f;
        mover->move(Vec3(std::sin(t), -0.2f, std::cos(t)) * 0.05f);
        y.world.step(0.02f);
    }
    state.counters["allocs/step"] = double(profile::allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_YardStepWithWalker)->Unit(benchmark::kMicrosecond);

}  // namespace
