#pragma once
// A player of named clips with a default clip (the simple kind of animation component: doors,
// panels, fades). Playback comes with the animation system; until a clip has a length, a started
// clip counts as playing until stopped.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <string>
#include <vector>

namespace engine {

class ClipPlayer : public Component {
public:
    std::string defaultClip;
    std::vector<std::string> clips;
    bool playOnStart = false;

    // Plays the default clip from its start; false when there is none.
    bool play();
    // Plays the named clip from its start; false when the player has no such clip.
    bool play(const std::string& clip);
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPlaying(const std::string& clip) const { return playing_ && current_ == clip; }
    // The clip last started, "" before any.
    const std::string& lastPlayed() const { return current_; }
    float clipTime() const { return clipTime_; }

    void onStart() override;

    static void reflect(TypeBuilder<ClipPlayer>& t);

    // For the animation system: advance and finish.
    void setClipTime(float t) { clipTime_ = t; }
    void finish() { playing_ = false; }

private:
    void playDefault() { play(); }
    void playNamed(const std::string& clip) { play(clip); }
    std::string current_;
    bool playing_ = false;
    float clipTime_ = 0;
};

}  // namespace engine
