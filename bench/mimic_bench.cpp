// The mimic's body is rebuilt every frame for every strand: curve sampling, handles and tubes.
// BM_MimicFullFrame is one whole world frame of a mimic standing on a floor with its strands grown
// out (the planting step, every strand's step with its obstruction test, every tube build), at 20,
// 200 and 2,048 strands (the most a body holds: 64 groups of 32), with the time per strand (which
// should stay flat as the body grows); BM_TubeBuild is one tube build alone, reported per vertex,
// and BM_TubeOutputMemcpy the copy of its output bytes it is held against. They count heap
// allocations per iteration, which must be 0 once warmed up.
#include "bench/BenchWorlds.h"
#include "mimic/CylinderMesh.h"
#include "mimic/Leg.h"
#include "mimic/Mimic.h"
#include "platform/core/Profile.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/visual/LineRenderer.h"
#include "platform/visual/MeshRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using namespace engine;
using bench::MimicOnFloor;

void BM_MimicFullFrame(benchmark::State& state) {
    MimicOnFloor scene(int(state.range(0)));
    World& w = scene.world;
    const uint64_t before = profile::allocations();
    for (auto _ : state) w.step(1.0f / 60.0f);
    state.counters["strands"] = double(scene.mimic->legCount);
    state.counters["allocs/frame"] = double(profile::allocations() - before) / double(state.iterations());
    size_t vertices = 0;
    for (Leg* l : scene.strands) vertices += l->object().get<ProceduralMesh>()->vertices.size();
    state.counters["vertices"] = double(vertices);
    state.counters["per strand"] = benchmark::Counter(double(state.iterations()) * double(scene.mimic->legCount),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MimicFullFrame)->ArgName("strands")->Arg(20)->Arg(200)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_TubeBuild(benchmark::State& state) {
    const int ring = int(state.range(0));
    World w(1);
    CylinderMesh* tube = nullptr;
    ProceduralMesh* mesh = nullptr;
    {
        auto batch = w.deferCreation();
        SceneObject* o = w.createObject("Strand");
        auto* line = o->add<LineRenderer>();
        line->widthCurve = Curve::linear(0, 0.22f, 1, 0.04f);
        auto handles = std::vector<Vec3>{{0, 0.8f, 0}, {0.6f, 1.6f, 0.3f}, {1.5f, 2.6f, 0.2f}, {2.4f, 2, -0.4f},
                                         {3.2f, 1.4f, 0.3f}, {4, 0.6f, 0}, {4.5f, 0.05f, 0}, {4.9f, 0, 0.5f}};
        line->points = Leg::GetSamplePoints(handles, 40, 1.0f);  // a full strand: 42 points
        mesh = o->add<ProceduralMesh>();
        tube = o->add<CylinderMesh>();
        tube->verticeCount = ring;
    }
    w.step(1.0f / 60.0f);
    const uint64_t before = profile::allocations();
    for (auto _ : state) {
        tube->build();
        benchmark::DoNotOptimize(mesh->vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(mesh->vertices.size()));
    state.counters["vertices"] = double(mesh->vertices.size());
    state.counters["allocs/build"] = double(profile::allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_TubeBuild)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

// The body standing while its 20 strands let go after a second each: groups withdraw into the pool
// and new ones are planted from it all the time, each strand starting its two timers again and
// the body its cooldown. After 20 s every list and the pool have grown to what they need.
void BM_MimicReplantFrame(benchmark::State& state) {
    World w(1);
    Mimic* mimic = bench::addMimicOnAFloor(w);
    mimic->minLegLifetime = mimic->maxLegLifetime = 1.0f;
    for (int i = 0; i < 60 * 20; ++i) w.step(1.0f / 60.0f);
    const uint64_t before = profile::allocations();
    int planted = 0;
    for (auto _ : state) {
        const int alive = mimic->legCount;
        w.step(1.0f / 60.0f);
        planted += std::max(0, mimic->legCount - alive);
    }
    state.counters["allocs/frame"] = double(profile::allocations() - before) / double(state.iterations());
    state.counters["planted/frame"] = double(planted) / double(state.iterations());
}
BENCHMARK(BM_MimicReplantFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// What the tube build is held against: copying its output (vertices, normals and triangle indices
// of a 42-point tube of 8-vertex rings) once.
void BM_TubeOutputMemcpy(benchmark::State& state) {
    const size_t vertices = 41 * 8 + 1, indices = 3 * (40 * 8 * 2 + 7);
    const size_t bytes = 2 * vertices * sizeof(Vec3) + indices * sizeof(int);
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_TubeOutputMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
