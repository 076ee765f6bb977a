/*
 * Runs the playback state of sound sources in seconds of unscaled time, apart from any output.
 * Starting a clip or a one-shot passes the source to heard, which lists it once; each unpaused
 * frame then advances the listed sources and drops those that have fallen silent. A source's
 * heard_ flag mirrors its place in that list, so the two must change together.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"

#include <algorithm>

namespace engine {

void AudioSource::play() {
    playing_ = clip != nullptr;
    time_ = 0;
    if (playing_) world().system<AudioSystem>().heard(*this);
}

void AudioSource::stop() {
    playing_ = false;
    time_ = 0;
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
    // Refusing null here lets advance use every voice's clip unchecked.
    if (!c) return;
    oneShots_.push_back({std::move(c), volumeScale, 0.0});
    world().system<AudioSystem>().heard(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    playing_ = false;
    oneShots_.clear();
}

void AudioSource::advance(float dt) {
    if (playing_ && clip) {
        time_ += dt;
        float len = clip->length();
        if (time_ >= len) {
            // At 4.5 s in a looping 2 s clip, 4.5 - 2 * 2 leaves 0.5, so even a step longer than
            // the clip lands inside it. A clip of zero length stops even when looping.
            if (loop && len > 0)
                time_ -= len * float(int(time_ / len));
            else
                stop();
        }
    }
    for (auto& v : oneShots_) v.position += dt;
    std::erase_if(oneShots_, [](const Voice& v) { return v.position >= v.clip->length(); });
}

void AudioSystem::frame(float) {
    if (paused) return;
    float dt = world_.time().unscaledDeltaTime;
    // A silent source's advance does nothing, so only the audible ones are walked; as before, one
    // on an inactive object or switched off waits where it is.
    std::erase_if(audible_, [&](const Ref<AudioSource>& ref) {
        AudioSource* s = ref.get();
        if (!s) return true;
        if (s->enabled() && s->object().activeInScene()) s->advance(dt);
        if (s->playing_ || !s->oneShots_.empty()) return false;
        // Without this reset a later play would find the flag set and never be listed again.
        s->heard_ = false;
        return true;
    });
}

void AudioSystem::heard(AudioSource& s) {
    if (s.heard_) return;
    s.heard_ = true;
    audible_.emplace_back(&s);
}

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.property<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); }, [](AudioSource& s, bool v) {
        if (v) s.play(); else s.stop();
    });
    t.op("Play", &AudioSource::play);
    t.op("Stop", &AudioSource::stop);
}

REGISTER_COMPONENT(AudioSource)

}  // namespace engine
