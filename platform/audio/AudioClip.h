#pragma once
// A sound clip: mono float samples at a sample rate. Loaded from content (WAV) or generated.
#include "platform/reflect/Asset.h"

#include <vector>

namespace engine {

class AudioClip : public Asset {
public:
    static constexpr const char* kKind = "sound";
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, in [-1, 1]

    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

}  // namespace engine
