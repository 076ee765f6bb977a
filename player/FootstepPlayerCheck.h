#pragma once
// One footstep of the ground the player is on: the house's floor or the garden's snow, as the
// friend's area flags say. The camera's walking animation calls playCheck once per step.
#include "platform/audio/AudioSource.h"
#include "platform/reflect/Registry.h"

#include <memory>

class FootstepPlayerCheck : public engine::Component {
public:
    std::shared_ptr<const engine::AudioClip> snow;  // the garden
    std::shared_ptr<const engine::AudioClip> def;   // the house
    engine::Ref<engine::AudioSource> audioSource;

    void playCheck();

    static void reflect(engine::TypeBuilder<FootstepPlayerCheck>& t);
};
