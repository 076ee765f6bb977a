#pragma once
// Volumes the player walks through: a one-time scare that kills a light, and two kinds of
// visibility zone over a list of mesh renderers (one that sets them once on entry, one that hides
// them only while the player is inside).
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleEffect.h"

#include <vector>

// Fires once: its own box collider is switched off at the first entry.
class JumpscareLightTrigger : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::SceneObject> light;  // deactivated
    engine::Ref<engine::ParticleEffect> particleSystem;

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<JumpscareLightTrigger>& t);
};

// Sets its renderers to `on` when the player enters; nothing sets them back.
class OnMeshRender : public engine::Component {
public:
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;
    bool on = false;
    bool offStart = false;  // hide them when the level starts

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<OnMeshRender>& t);
};

// Hides its renderers while the player is inside and shows them when the player leaves.
class TriggerZone : public engine::Component {
public:
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;
    bool offStart = false;  // hide them when the level starts

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerLeave(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<TriggerZone>& t);
};
