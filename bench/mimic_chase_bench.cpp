// One frame of the mimic's hunt: the summoned mimic from the content template, its agent heading
// for a player who circles it faster than it walks (so it never catches them) on a baked floor,
// its destination set every frame, the agent's motion fed to the body, the trigger volume tested
// each physics step, and its 20 strands from the content leg template held out (stretched as it
// moves) and rebuilt every frame. Counts heap allocations per frame, which must be 0 once warm.
//
// Groups planted later start routines, which allocate; with the 20 strands out nothing is planted,
// which is the frame of a chase in full cry.
#include "mimic/Leg.h"
#include "mimic/Mimic.h"
#include "mimic/MimicAI.h"
#include "platform/core/World.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstddef>

// Every allocation of the binary goes through malloc, operator new included; counting it here
// leaves the other benchmark files' own counters alone.
extern "C" void* __libc_malloc(std::size_t size) noexcept;
namespace {
std::atomic<long> gMallocs{0};
}
extern "C" void* malloc(std::size_t size) noexcept {
    gMallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

namespace {

using namespace engine;

// The content strand, kept out for good while measuring.
class HeldStrand : public Template {
public:
    SceneObject* build(World& world, SceneObject* parent) const override {
        SceneObject* o = leg_->build(world, parent);
        if (o)
            if (Leg* l = o->get<Leg>()) l->minDuration = 1e6f;
        return o;
    }
    std::string describe() const override { return "held " + leg_->describe(); }

private:
    TemplateRef leg_ = templateFile("templates/leg.json");
};

void BM_MimicChaseFrame(benchmark::State& state) {
    World w(1);
    {
        auto batch = w.deferCreation();
        SceneObject* floor = w.createObject("Floor");
        floor->setStatic(true);
        floor->transform().setPosition(Vec3(0, -0.5f, 0));
        floor->add<BoxCollider>()->size = Vec3(60, 1, 60);
    }
    w.system<NavSystem>().bake();
    SceneObject* player = nullptr;
    {
        auto batch = w.deferCreation();
        player = w.createObject("Player");
        player->setTag("Player");
    }
    SceneObject* mimic = w.instantiate(*templateFile("templates/mimic.json"), Vec3(0, 0, 0));
    Mimic* body = mimic->get<Mimic>();
    body->legPrefab = std::make_shared<HeldStrand>();
    body->minLegLifetime = body->maxLegLifetime = 1e6f;

    // The player runs round a circle of radius 10 at 5 units per second; the mimic, at 3.8, cuts
    // inside and follows on a smaller circle.
    const float radius = 10, angularSpeed = 5 / radius;
    float angle = 0;
    auto frame = [&] {
        angle += angularSpeed / 60.0f;
        player->transform().setPosition(Vec3(radius * std::cos(angle), 0.9f, radius * std::sin(angle)));
        w.step(1.0f / 60.0f);
    };
    for (int i = 0; i < 60 * 20; ++i) frame();  // standing, hunting, every strand out, every buffer warm

    long before = gMallocs.load();
    for (auto _ : state) frame();
    state.counters["allocs/frame"] = double(gMallocs.load() - before) / double(state.iterations());
    state.counters["strands"] = double(body->legCount);
    state.counters["speed"] = double(glm::length(mimic->get<MimicAI>()->meshAgent->velocity()));
}
BENCHMARK(BM_MimicChaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
