/*
 * Starts clips by name and moves the current one forward in update: playback_ advances the time
 * and fires events, then the clip poses the object at the resulting time. Starting, creating and
 * enabling all add the player to the AnimationSystem. Both play and stop raise generation_, which
 * is how an update under way learns that an event changed the playback.
 */
#include "platform/anim/ClipPlayer.h"

#include "platform/anim/AnimationSystem.h"

#include <algorithm>

namespace engine {

std::shared_ptr<const AnimationClip> ClipPlayer::findClip(const std::string& clip) const {
    for (auto& c : clipFiles)
        if (c && c->name == clip) return c;
    return nullptr;
}

bool ClipPlayer::hasClip(const std::string& clip) const {
    if (clip.empty()) return false;
    return clip == defaultClip || findClip(clip) || std::find(clips.begin(), clips.end(), clip) != clips.end();
}

bool ClipPlayer::play() {
    if (defaultClip.empty()) return false;
    return play(defaultClip);
}

bool ClipPlayer::play(const std::string& clip) {
    if (!hasClip(clip)) return false;
    auto file = findClip(clip);
    current_ = clip;
    playing_ = true;
    clipTime_ = 0;
    // With no file this starts an empty playback of length 0; at the next update 0 >= 0 counts as
    // finished, and playing ends.
    playback_.start(file, file && file->loop);
    ++generation_;
    world().system<AnimationSystem>().add(*this);
    return true;
}

void ClipPlayer::stop() {
    playing_ = false;
    ++generation_;
}

void ClipPlayer::update(float dt) {
    if (!playing_) return;
    uint64_t gen = generation_;
    // An event may destroy this player, so self is tested before generation_ is read.
    Ref<Component> self(this);
    const AnimationClip* clip = playback_.clip();
    // A negative speed counts as 0, so time never runs backwards; at dt 0.1 and speed 2 the clip
    // moves 0.2 seconds.
    bool same = playback_.advance(double(dt) * double(std::max(0.0f, speed)), [&](const AnimationClip::Event& ev) {
        AnimationSystem::fire(object(), *clip, ev);
        return self && generation_ == gen;
    });
    if (!same) return;  // an event started, stopped or replaced the clip
    clipTime_ = playback_.sampleTime();
    if (clip) clip->sample(object(), clipTime_);
    // Tested after sampling, so a one-second clip stepped to 1.2 is still posed at 1 before it
    // ends.
    if (playback_.finished()) playing_ = false;
}

void ClipPlayer::onCreate() { world().system<AnimationSystem>().add(*this); }
void ClipPlayer::onEnable() { world().system<AnimationSystem>().add(*this); }

void ClipPlayer::onStart() {
    if (playOnStart) play();
}

void ClipPlayer::reflect(TypeBuilder<ClipPlayer>& t) {
    t.field("defaultClip", &ClipPlayer::defaultClip);
    t.field("clips", &ClipPlayer::clips);
    t.field("clipFiles", &ClipPlayer::clipFiles);
    t.field("playOnStart", &ClipPlayer::playOnStart);
    t.field("speed", &ClipPlayer::speed);
    t.property<bool>(
        "isPlaying", [](const ClipPlayer& p) { return p.isPlaying(); }, [](ClipPlayer&, bool) {
            throw DataError("isPlaying is read only: call Play or Stop");
        });
    t.property<std::string>(
        "lastPlayed", [](const ClipPlayer& p) { return p.lastPlayed(); },
        [](ClipPlayer&, std::string) { throw DataError("lastPlayed is read only: call PlayClip"); });
    t.op("Play", &ClipPlayer::playDefault);
    t.op("PlayClip", &ClipPlayer::playNamed);
    t.op("Stop", &ClipPlayer::stop);
}

REGISTER_COMPONENT(ClipPlayer)

}  // namespace engine
