/*
 * Waits for the right item to enter the volume, then swaps the doors, plays the crash and removes
 * itself after a delay.
 */
#include "inventory/DoorBreak.h"

#include "inventory/Item.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

using namespace engine;

void DoorBreak::onCreate() { audioSource = get<AudioSource>(); }

void DoorBreak::onTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    if (!o.compareTag("Item")) return;
    Item* worldItem = o.get<Item>();
    // The item's own data is tested first, so an item without data cannot match an unassigned
    // itemCollisonDetect.
    if (worldItem && worldItem->item && worldItem->item == itemCollisonDetect) Spawn();
}

void DoorBreak::Spawn() {
    world().remove(DoorPoint.get());
    if (door) {
        // Activated before the push, so that the force acts on a live body. The negative factor
        // sends the door against this object's forward direction.
        door->setActive(true);
        if (auto* body = door->get<PhysicsBody>()) body->addForce(transform().forward() * -kBreakForce);
    }
    if (audioSource) audioSource->play();
    // The crash sound sits on this object, so removing it at once would cut the sound off.
    invoke(&DoorBreak::destroyAll, kCleanUpDelay);
}

void DoorBreak::destroyAll() { world().remove(&object()); }

void DoorBreak::reflect(TypeBuilder<DoorBreak>& t) {
    t.field("audioSource", &DoorBreak::audioSource);
    t.field("DoorPoint", &DoorBreak::DoorPoint);
    t.field("door", &DoorBreak::door);
    t.field("itemCollisonDetect", &DoorBreak::itemCollisonDetect);
    t.op("Spawn", &DoorBreak::Spawn);
    t.op("destroyAll", &DoorBreak::destroyAll);
}

REGISTER_COMPONENT(DoorBreak)
