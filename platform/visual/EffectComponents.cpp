/*
 * Registers lights and particle effects with their data fields, and keeps the play state of an
 * effect: play starts its clock and onFrame stops it once the duration has passed.
 */
#include "platform/core/World.h"
#include "platform/visual/Light.h"
#include "platform/visual/ParticleEffect.h"

namespace engine {

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("kind", &Light::kind);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
}
REGISTER_COMPONENT(Light)

void ParticleEffect::play() {
    playing_ = true;
    // Playing again during a run restarts the clock.
    playTime_ = 0;
}

void ParticleEffect::onEnable() {
    if (playOnAwake) play();
}

void ParticleEffect::onFrame() {
    if (!playing_) return;
    playTime_ += world().deltaTime();
    // A duration of zero or less never runs out, so such an effect plays until it is stopped.
    if (duration > 0 && playTime_ >= duration) playing_ = false;
}

void ParticleEffect::reflect(TypeBuilder<ParticleEffect>& t) {
    t.field("playOnAwake", &ParticleEffect::playOnAwake);
    t.field("color", &ParticleEffect::color);
    t.field("size", &ParticleEffect::size);
    t.field("rate", &ParticleEffect::rate);
    t.field("duration", &ParticleEffect::duration);
    // Writing true goes through play, so it restarts an effect that is already playing.
    t.property<bool>("isPlaying", [](const ParticleEffect& p) { return p.isPlaying(); },
                     [](ParticleEffect& p, bool v) { v ? p.play() : p.stop(); });
    t.op("Play", &ParticleEffect::play);
    t.op("Stop", &ParticleEffect::stop);
}
REGISTER_COMPONENT(ParticleEffect)

}  // namespace engine
