#include "mimic/MimicAI.h"

#include "mimic/Mimic.h"
#include "player/PlayerController.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"

using namespace engine;

void MimicAI::onCreate() {
    player = world().findByTag("Player");
    invoke(&MimicAI::navMeshON, kStandTime);
}

void MimicAI::navMeshON() {
    if (meshAgent) meshAgent->setEnabled(true);
}

void MimicAI::onFrame() {
    NavAgent* agent = meshAgent.get();
    if (!agent) return;
    if (player) agent->setDestination(player->transform().position());
    // The body plants its legs ahead of its velocity: on the hunt that is the agent's motion, which
    // is zero while it stands.
    if (Mimic* body = get<Mimic>(); body && agent->enabled()) body->velocity = agent->velocity();
}

void MimicAI::onTriggerEnter(Collider& other) {
    // A second collider of the player in the same step meets a mimic that has already burst.
    if (burst_ || other.object().tag() != "Player") return;
    burst_ = true;
    if (effectDestory) world().instantiate(*effectDestory, transform().position());
    world().remove(&object());
    if (PlayerController* pc = other.object().get<PlayerController>()) pc->mimicAtt();
}

void MimicAI::reflect(TypeBuilder<MimicAI>& t) {
    t.field("meshAgent", &MimicAI::meshAgent);
    t.field("player", &MimicAI::player);
    t.field("effectDestory", &MimicAI::effectDestory);
    t.op("navMeshON", &MimicAI::navMeshON);
}

REGISTER_COMPONENT(MimicAI)
