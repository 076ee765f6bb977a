// The mimic's body is rebuilt every frame for every strand: curve sampling, handles and tubes.
// BM_MimicFullFrame is one whole world frame of a mimic standing on a floor with its 20 strands
// grown out (the planting step, every strand's step with its obstruction test, every tube build);
// BM_TubeBuild is one tube build alone, reported per vertex. Both count heap allocations per
// iteration, which must be 0 once warmed up.
#include "mimic/CylinderMesh.h"
#include "mimic/Leg.h"
#include "mimic/Mimic.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/visual/LineRenderer.h"
#include "platform/visual/MeshRenderer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// Counting every allocation of the benchmark binary costs one relaxed increment.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace engine;

struct BenchStrand : Template {
    SceneObject* build(World& world, SceneObject* parent) const override {
        SceneObject* o = world.createObject("Leg", parent);
        auto* leg = o->add<Leg>();
        leg->legMinHeight = 1.2f;
        leg->legMaxHeight = 2.4f;
        leg->handleOffsetMinRadius = 0.3f;
        leg->handleOffsetMaxRadius = 0.9f;
        leg->finalFootDistance = 0.6f;
        leg->minDuration = 1e6f;  // nothing lets go while measuring
        leg->minRotSpeed = 40;
        leg->maxRotSpeed = 120;
        leg->minOscillationSpeed = 60;
        leg->maxOscillationSpeed = 180;
        auto* line = o->add<LineRenderer>();
        line->widthCurve = Curve::linear(0, 0.22f, 1, 0.04f);
        o->add<ProceduralMesh>();
        o->add<MeshRenderer>()->shape = MeshRenderer::Shape::Mesh;
        o->add<CylinderMesh>()->verticeCount = 8;
        return o;
    }
    std::string describe() const override { return "strand (bench)"; }
};

void BM_MimicFullFrame(benchmark::State& state) {
    World w(1);
    {
        auto batch = w.deferCreation();
        SceneObject* floor = w.createObject("Floor");
        floor->transform().setLocalScale(Vec3(60, 0.2f, 60));
        floor->transform().setPosition(Vec3(0, -0.1f, 0));
        floor->add<BoxCollider>();
    }
    Mimic* m = nullptr;
    {
        auto batch = w.deferCreation();
        SceneObject* o = w.createObject("Mimic");
        o->transform().setPosition(Vec3(0, 0.8f, 0));
        m = o->add<Mimic>();
        m->legPrefab = std::make_shared<BenchStrand>();
        m->minLegLifetime = m->maxLegLifetime = 1e6f;
    }
    // Plant until every group is out, then hold every strand fully grown.
    for (int i = 0; i < 600 && m->legCount < 20; ++i) w.step(1.0f / 60.0f);
    std::vector<Leg*> strands;
    m->object().getAllInChildren<Leg>(strands);
    for (Leg* l : strands) {
        l->progression = 1;
        l->growCoef = 0;
    }
    for (int i = 0; i < 10; ++i) w.step(1.0f / 60.0f);  // warm every buffer

    long before = gAllocations.load();
    for (auto _ : state) w.step(1.0f / 60.0f);
    state.counters["strands"] = double(m->legCount);
    state.counters["allocs/frame"] = double(gAllocations.load() - before) / double(state.iterations());
    size_t vertices = 0;
    for (Leg* l : strands) vertices += l->object().get<ProceduralMesh>()->vertices.size();
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_MimicFullFrame)->Unit(benchmark::kMicrosecond);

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
    long before = gAllocations.load();
    for (auto _ : state) {
        tube->build();
        benchmark::DoNotOptimize(mesh->vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(mesh->vertices.size()));
    state.counters["vertices"] = double(mesh->vertices.size());
    state.counters["allocs/build"] = double(gAllocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_TubeBuild)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
