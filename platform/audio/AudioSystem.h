#pragma once
// The sound side of the world: the listener volume and the advance of every playing source.
// Output to a device is a back end of its own; without one (headless, tests) sound is silent
// but playback state runs just the same.
#include "platform/core/World.h"

namespace engine {

class AudioSource;

class AudioSystem : public WorldSystem {
public:
    explicit AudioSystem(World& w) : world_(w) {}
    int order() const override { return 100; }

    // The global listener volume in [0, 1].
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = v < 0 ? 0 : v > 1 ? 1 : v; }
    bool paused = false;  // the listener's pause: nothing advances

    void frame(float dt) override;
    // A source that starts playing something is advanced from then on, until it falls silent.
    void heard(AudioSource& s);

private:
    World& world_;
    // The sources with something playing: a frame walks these, not the whole scene.
    std::vector<Ref<AudioSource>> audible_;
    float listenerVolume_ = 1;
};

}  // namespace engine
