/*
 * Adds clips to the output by stepping a fractional read position through each one. The position
 * and finished flag are written back into the voice, so playback continues only if the caller
 * passes the same state next time.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void mixVoices(std::span<float> out, int channels, int outRate, std::span<MixVoice> voices, float listenerVolume) {
    if (channels <= 0 || outRate <= 0) return;
    const size_t frames = out.size() / size_t(channels);
    const float listener = std::clamp(listenerVolume, 0.0f, 1.0f);
    for (MixVoice& v : voices) {
        if (v.finished) continue;
        if (!v.clip || v.clip->samples.empty() || v.clip->sampleRate <= 0) {
            v.finished = true;
            continue;
        }
        const auto& s = v.clip->samples;
        const double n = double(s.size());
        // Clip samples per output frame: 22050 Hz into 44100 Hz steps by 0.5, so from a whole
        // position every other frame is blended halfway between two samples.
        const double step = double(v.clip->sampleRate) / double(outRate);
        double pos = v.position * double(v.clip->sampleRate);  // in clip samples
        const float gain = std::clamp(v.volume, 0.0f, 1.0f) * listener;
        for (size_t f = 0; f < frames; ++f) {
            if (pos >= n) {
                if (!v.loop) {
                    v.finished = true;
                    break;
                }
                // Keeps the fraction so the loop stays in time, and brings pos below n so that
                // s[i] is in range: 10.5 in 10 samples becomes 0.5.
                pos = std::fmod(pos, n);
            }
            auto i = size_t(pos);
            float frac = float(pos - double(i));
            float a = s[i];
            float b = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            float sample = (a + (b - a) * frac) * gain;
            for (int c = 0; c < channels; ++c) out[f * size_t(channels) + size_t(c)] += sample;
            pos += step;
        }
        v.position = pos / double(v.clip->sampleRate);
    }
    for (float& x : out) x = std::clamp(x, -1.0f, 1.0f);
}

}  // namespace engine
