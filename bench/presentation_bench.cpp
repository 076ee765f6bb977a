// Costs of the presentation layer's CPU parts: a mixer block and laying out a label.
#include "platform/audio/Mixer.h"
#include "platform/render/FontAtlas.h"
#include "platform/scene/Content.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One device block of 1024 stereo frames with a number of voices playing.
void MixOneBlock(benchmark::State& state) {
    auto clip = std::make_shared<engine::AudioClip>();
    // At half the 44100 Hz output rate, a 1024-frame block spans 512 frames of the clip.
    clip->sampleRate = 22050;
    clip->samples.assign(22050 * 4, 0.1f);
    // The voices hold the clip by raw pointer, so the shared pointer above must outlive them.
    std::vector<engine::MixVoice> voices(size_t(state.range(0)), {clip.get(), 0, 0.5f, true});
    std::vector<float> out(2048);
    for (auto _ : state) {
        // Cleared inside the timed loop, so the fill counts towards the figure.
        std::fill(out.begin(), out.end(), 0.0f);
        engine::mixVoices(out, 2, 44100, voices, 0.8f);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(MixOneBlock)->Arg(1)->Arg(8)->Arg(32);

void LayOutAWrappedMessage(benchmark::State& state) {
    // The benchmark library may call this function several times with growing iteration counts;
    // the statics load the font once for all of them, outside the timed loop, and keep a failed
    // load's result too.
    static engine::FontAtlas atlas;
    static bool loaded = [] {
        std::string error;
        return atlas.load(engine::contentFile(engine::FontAtlas::kDefaultFont), 40, error);
    }();
    if (!loaded) {
        state.SkipWithError("no font");
        return;
    }
    for (auto _ : state) {
        auto layout = atlas.layout("Я думаю, мне нужна лопата, чтобы выкопать это", 34, 600, engine::TextAlign::Center);
        benchmark::DoNotOptimize(layout.quads.data());
    }
}
BENCHMARK(LayOutAWrappedMessage);

void PackTheFontAtlas(benchmark::State& state) {
    for (auto _ : state) {
        // A new atlas each pass, so its construction and destruction are timed along with the
        // load.
        engine::FontAtlas atlas;
        std::string error;
        benchmark::DoNotOptimize(atlas.load(engine::contentFile(engine::FontAtlas::kDefaultFont), 40, error));
    }
}
BENCHMARK(PackTheFontAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
