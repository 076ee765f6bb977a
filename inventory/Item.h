#pragma once
// A pick-up lying in the world: the object is tagged "Item" and has a collider (which the look
// targeting ray hits), a physics body and an audio source. A dropped copy is thrown ahead of the
// player when it is created; one placed in the level by hand (isGameObject) stays put.
#include "inventory/ItemScriptableObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/ParticleEffect.h"

class Item : public engine::Component {
public:
    ItemRef item;
    int32_t amount = 1;
    engine::Ref<engine::AudioSource> audioSource;  // the impact sound: the object's own, at creation
    engine::Ref<engine::AudioSource> audioSourceCutApple;
    engine::Ref<engine::SceneObject> player;  // at creation: the object tagged "Player"
    engine::Ref<engine::ParticleEffect> particleSystem;
    bool isGameObject = false;
    bool isNoCut = false;  // a fruit still hanging: it cannot be picked up, only cut
    bool isFruit = false;
    bool isFalseCutButton = false;  // true once cut: the cut button is no longer offered

    // The push that throws a new copy ahead of the player: an ordinary force over one physics step.
    static constexpr float kThrowForce = 200;

    void onCreate() override;
    void onCollisionBegin(const engine::CollisionInfo& collision) override;

    // Cuts a hanging fruit down: it falls from where it hung and can then be picked up.
    void CutFruit();
    void toPlayer();

    static void reflect(engine::TypeBuilder<Item>& t);
};
