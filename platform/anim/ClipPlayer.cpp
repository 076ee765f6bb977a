#include "platform/anim/ClipPlayer.h"

#include <algorithm>

namespace engine {

bool ClipPlayer::play() {
    if (defaultClip.empty()) return false;
    return play(defaultClip);
}

bool ClipPlayer::play(const std::string& clip) {
    if (clip != defaultClip && std::find(clips.begin(), clips.end(), clip) == clips.end()) return false;
    current_ = clip;
    playing_ = true;
    clipTime_ = 0;
    return true;
}

void ClipPlayer::stop() { playing_ = false; }

void ClipPlayer::onStart() {
    if (playOnStart) play();
}

void ClipPlayer::reflect(TypeBuilder<ClipPlayer>& t) {
    t.field("defaultClip", &ClipPlayer::defaultClip);
    t.field("clips", &ClipPlayer::clips);
    t.field("playOnStart", &ClipPlayer::playOnStart);
    t.op("Play", &ClipPlayer::playDefault);
    t.op("PlayClip", &ClipPlayer::playNamed);
    t.op("Stop", &ClipPlayer::stop);
}

REGISTER_COMPONENT(ClipPlayer)

}  // namespace engine
