#pragma once
// The invisibility potion. It lies in the level only when the menu's option for it was taken (the
// stored flag is anything but an exact "false", so a store that never saw the menu keeps it).
// Walking into it drops the bottle, bursts and, half a second later, makes the friend treat the
// player as hidden; the hiding places, the friend's own rules and the catch set that back.
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class potionScript : public engine::Component {
public:
    static constexpr float kEffectSeconds = 0.5f;

    engine::TemplateRef effect;           // the burst, created at the potion with no rotation
    engine::Ref<engine::SceneObject> pot2;  // the visible bottle
    engine::Ref<engine::ClipPlayer> animation;  // plays "offPotion"

    // Delayed: the player is hidden and the potion gone.
    void onEffect();

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<potionScript>& t);
};
