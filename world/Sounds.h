#pragma once
// Sounds started by the world: on a collision, or by an animation event or a control. The two
// named kinds exist so that one object can carry two sources, each called by its own name.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class PlayAudioCollision : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;

    void onCollisionBegin(const engine::CollisionInfo& collision) override;

    static void reflect(engine::TypeBuilder<PlayAudioCollision>& t);
};

class PlayOnlySound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;

    void playSound();

    static void reflect(engine::TypeBuilder<PlayOnlySound>& t);
};

class PlayOnlySoundTwo : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;

    void playSoundTwo();

    static void reflect(engine::TypeBuilder<PlayOnlySoundTwo>& t);
};
