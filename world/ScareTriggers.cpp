/*
 * Reacts to the player, told apart by tag, crossing a trigger volume. The scare disarms itself
 * after one entry, while the visibility zones stay armed and act at each crossing through the
 * shared setRenderers.
 */
#include "world/ScareTriggers.h"

#include "platform/physics/Collider.h"

using namespace engine;

namespace {

void setRenderers(const std::vector<Ref<MeshRenderer>>& renderers, bool on) {
    // Empty entries in the list are skipped.
    for (const auto& r : renderers)
        if (r) r->setEnabled(on);
}

}  // namespace

void JumpscareLightTrigger::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (light) light->setActive(false);
    if (audioSource) audioSource->play();
    if (particleSystem) particleSystem->play();
    // Firing only once rests on the volume being a BoxCollider on this same object.
    if (auto* volume = get<BoxCollider>()) volume->setEnabled(false);
}

void JumpscareLightTrigger::reflect(TypeBuilder<JumpscareLightTrigger>& t) {
    t.field("audioSource", &JumpscareLightTrigger::audioSource);
    t.field("light", &JumpscareLightTrigger::light);
    t.field("particleSystem", &JumpscareLightTrigger::particleSystem);
}

void OnMeshRender::onStart() {
    if (offStart) setRenderers(meshRenderers, false);
}

void OnMeshRender::onTriggerEnter(Collider& other) {
    // With both `offStart` and `on` set, the renderers stay hidden from the start of the level
    // until the first entry. With `on` false, entering hides them.
    if (other.object().compareTag("Player")) setRenderers(meshRenderers, on);
}

void OnMeshRender::reflect(TypeBuilder<OnMeshRender>& t) {
    t.field("meshRenderers", &OnMeshRender::meshRenderers);
    t.field("on", &OnMeshRender::on);
    t.field("offStart", &OnMeshRender::offStart);
}

void TriggerZone::onStart() {
    // Only leaving the zone shows the renderers, so with `offStart` they stay hidden until the
    // player has walked in and out once.
    if (offStart) setRenderers(meshRenderers, false);
}

void TriggerZone::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("Player")) setRenderers(meshRenderers, false);
}

void TriggerZone::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("Player")) setRenderers(meshRenderers, true);
}

void TriggerZone::reflect(TypeBuilder<TriggerZone>& t) {
    t.field("meshRenderers", &TriggerZone::meshRenderers);
    t.field("offStart", &TriggerZone::offStart);
}

REGISTER_COMPONENT(JumpscareLightTrigger)
REGISTER_COMPONENT(OnMeshRender)
REGISTER_COMPONENT(TriggerZone)
