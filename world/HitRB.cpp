/*
 * Pushes the body once, at start, along the main camera's forward; if either is missing, no force
 * is applied.
 */
#include "world/HitRB.h"

#include "platform/core/World.h"

using namespace engine;

void HitRB::onStart() {
    playerCam = Camera::main(world());
    if (rigidbody && playerCam) rigidbody->addForce(kForce * playerCam->transform().forward());
}

void HitRB::reflect(TypeBuilder<HitRB>& t) {
    t.field("rigidbody", &HitRB::rigidbody);
    t.field("playerCam", &HitRB::playerCam);
}

REGISTER_COMPONENT(HitRB)
