#pragma once
// A player of named clips with a default clip (the simple kind of animation component: doors,
// panels, fades). Clips come as asset files in `clipFiles`, each known by its name; a name listed
// in `clips` without a file is a clip with no keys and no length, which ends on the next frame.
// Playing a clip starts it from the beginning; a clip that does not loop stops at its length,
// holding its last pose.
#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipPlayback.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ClipPlayer : public Component {
public:
    std::string defaultClip;
    std::vector<std::string> clips;
    std::vector<std::shared_ptr<const AnimationClip>> clipFiles;
    bool playOnStart = false;
    float speed = 1;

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
    bool hasClip(const std::string& clip) const;
    // The clip file of that name, or null (a name-only clip, or none).
    std::shared_ptr<const AnimationClip> findClip(const std::string& clip) const;

    void onCreate() override;
    void onEnable() override;
    void onStart() override;

    static void reflect(TypeBuilder<ClipPlayer>& t);

    // For the animation system: advance, pose, fire events and finish.
    void update(float dt);
    void setClipTime(float t) { clipTime_ = t; }
    void finish() { playing_ = false; }

private:
    void playDefault() { play(); }
    void playNamed(const std::string& clip) { play(clip); }
    std::string current_;
    bool playing_ = false;
    float clipTime_ = 0;
    ClipPlayback playback_;
    uint64_t generation_ = 0;
};

}  // namespace engine
