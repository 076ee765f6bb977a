#pragma once
// Sound output through an SDL audio device. The main thread publishes what the world plays once a
// frame; the device's callback mixes it with mixVoices and keeps each voice's position running
// smoothly between publications, taking the world's position only when the two drift apart (a
// restart, a seek). With no sound card it falls back to SDL's dummy driver: silent, one line said.
#include "platform/core/World.h"

#include <memory>
#include <string>

namespace engine {

class AudioDevice {
public:
    // Null only when not even the dummy driver opens. `note` receives the one line to print, or "".
    static std::unique_ptr<AudioDevice> open(std::string& note);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // What every playing source of the world sounds now, with the listener volume.
    void update(World& world);
    bool silent() const;  // the dummy driver
    int sampleRate() const;

private:
    AudioDevice() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
