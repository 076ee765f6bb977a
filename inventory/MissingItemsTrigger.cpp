/*
 * Catches objects tagged "Item" that enter the volume, stops their bodies and moves them to the
 * fixed point.
 */
#include "inventory/MissingItemsTrigger.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

using namespace engine;

void MissingItemsTrigger::onTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    if (!o.compareTag("Item") || !transformMissingPoint) return;
    PhysicsBody* body = other.attachedBody();
    if (!body) body = o.get<PhysicsBody>();
    if (body) {
        // Without both changes the item would fall again from the point it is moved to.
        body->isKinematic = true;
        body->useGravity = false;
    }
    o.transform().setPosition(transformMissingPoint->transform().position());
}

void MissingItemsTrigger::reflect(TypeBuilder<MissingItemsTrigger>& t) {
    t.field("transformMissingPoint", &MissingItemsTrigger::transformMissingPoint);
}

REGISTER_COMPONENT(MissingItemsTrigger)
