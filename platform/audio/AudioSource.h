#pragma once
// A sound source: a clip, a volume, looping, play and stop. Sound plays in real time, whatever
// the game's time scale.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <memory>

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;  // [0, 1]
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void stop();
    // Plays a clip over whatever the source plays, without changing its clip.
    void playOneShot(std::shared_ptr<const AudioClip> c, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_; }
    float playbackTime() const { return time_; }

    void onEnable() override;
    void onDisable() override;

    // For the audio system.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float volume;
        double position;  // seconds
    };
    const std::vector<Voice>& oneShots() const { return oneShots_; }
    void advance(float realSeconds);

    static void reflect(TypeBuilder<AudioSource>& t);

private:
    friend class AudioSystem;
    bool playing_ = false;
    bool heard_ = false;  // in the audio system's list of sources to advance
    float time_ = 0;
    std::vector<Voice> oneShots_;
};

}  // namespace engine
