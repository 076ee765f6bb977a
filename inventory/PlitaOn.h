#pragma once
// The kitchen stove (tagged "Plita"): with all five ingredients in the pot it cooks for a minute,
// then shows the magic ingredient and lets the cooking pot be opened like a door.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/ParticleEffect.h"

class Raycast;

class PlitaOn : public engine::Component {
public:
    engine::Ref<engine::SceneObject> kas1;   // the filled pot; its first five children are the ingredients
    engine::Ref<engine::SceneObject> kas1K;  // the pot while it cooks, inactive at start
    engine::Ref<engine::SceneObject> kas1Kr;  // the lid opened like a door when ready
    engine::Ref<engine::SceneObject> magicIngredient1;
    engine::Ref<Raycast> raycast;  // at creation: the one on the main camera
    engine::Ref<engine::ParticleEffect> particleSystem;
    engine::Ref<engine::AudioSource> audioSource;

    static constexpr float kCookingSeconds = 60;

    void onCreate() override;

    void onEnteract();
    void gotowka1();

    static void reflect(engine::TypeBuilder<PlitaOn>& t);
};
