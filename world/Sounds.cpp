/*
 * Starts an audio source in answer to a collision or a named operation. The components share one
 * local helper that does nothing when no source is set, so an unwired component stays silent.
 */
#include "world/Sounds.h"

using namespace engine;

namespace {

void play(const Ref<AudioSource>& source) {
    if (source) source->play();
}

}  // namespace

// The collision's details are ignored: the sound does not depend on what was hit or how hard.
void PlayAudioCollision::onCollisionBegin(const CollisionInfo&) { play(audioSource); }

void PlayAudioCollision::reflect(TypeBuilder<PlayAudioCollision>& t) {
    t.field("audioSource", &PlayAudioCollision::audioSource);
}

void PlayOnlySound::playSound() { play(audioSource); }

void PlayOnlySound::reflect(TypeBuilder<PlayOnlySound>& t) {
    t.field("audioSource", &PlayOnlySound::audioSource);
    t.op("playSound", &PlayOnlySound::playSound);
}

void PlayOnlySoundTwo::playSoundTwo() { play(audioSource); }

void PlayOnlySoundTwo::reflect(TypeBuilder<PlayOnlySoundTwo>& t) {
    t.field("audioSource", &PlayOnlySoundTwo::audioSource);
    t.op("playSoundTwo", &PlayOnlySoundTwo::playSoundTwo);
}

REGISTER_COMPONENT(PlayAudioCollision)
REGISTER_COMPONENT(PlayOnlySound)
REGISTER_COMPONENT(PlayOnlySoundTwo)
