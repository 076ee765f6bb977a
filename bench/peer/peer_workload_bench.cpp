// Our side of the side-by-side run with the peer (bench/peer/run.sh): the same two workloads as
// peer.gd, for the same number of frames (PEER_FRAMES, 600 unless set). The mimic figure is a whole
// world frame of the mimic on 20 strands, which does more than the peer's script (the planting
// step, the frame loop and the renderer's mesh data on top), so the ratio errs in the peer's favour.
#include "bench/BenchWorlds.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

int peerFrames() {
    const char* text = std::getenv("PEER_FRAMES");
    const int frames = text ? std::atoi(text) : 0;
    return frames > 0 ? frames : 600;
}

void BM_PeerMimic20(benchmark::State& state) {
    bench::MimicOnFloor scene(20);
    for (auto _ : state) scene.world.step(1.0f / 60.0f);
    state.counters["strands"] = double(scene.mimic->legCount);
}
BENCHMARK(BM_PeerMimic20)->Iterations(peerFrames())->Unit(benchmark::kMicrosecond);

void BM_PeerRays(benchmark::State& state) {
    engine::World w(1);
    bench::buildBoxYard(w);
    w.step(1.0f / 60.0f);
    engine::RaycastHit hit;
    if (!engine::physics::raycast(w, bench::targetingEye(), bench::targetingDirection(), hit, 500.0f))
        return state.SkipWithError("the ray meets no box");
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::physics::raycast(w, bench::targetingEye(), bench::targetingDirection(), hit, 3.0f));
        benchmark::DoNotOptimize(engine::physics::raycast(w, bench::targetingEye(), bench::targetingDirection(), hit, 500.0f));
    }
}
BENCHMARK(BM_PeerRays)->Iterations(peerFrames())->Unit(benchmark::kMicrosecond);

}  // namespace
