#pragma once
// The float mixer behind the sound device: a pure function, so tests call it directly.
#include "platform/audio/AudioClip.h"

#include <span>

namespace engine {

struct MixVoice {
    const AudioClip* clip = nullptr;
    double position = 0;  // seconds into the clip
    float volume = 1;     // the source's volume times any one-shot scale
    bool loop = false;
    bool finished = false;  // set when a voice that does not loop has run out
};

// Adds every voice into out: interleaved frames of `channels` floats at outRate, the mono clip on
// every channel, resampled linearly. Each voice is scaled by its volume (clamped to [0, 1]) and
// everything by the listener volume (clamped too); the sum is clamped to [-1, 1]. Positions
// advance by the frames mixed; out is not cleared first.
void mixVoices(std::span<float> out, int channels, int outRate, std::span<MixVoice> voices, float listenerVolume);

}  // namespace engine
