/*
 * Stages the blast in three timed steps, onTriggerEnter(), openReal() and navOn(), which share the
 * friend through enm. Guiding stays off between the first and the last, so that the controller's
 * onFrame() does not walk him on early.
 */
#include "friend/FriendEndOpenDoor.h"

#include "friend/EnemyAIControllerEnd.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

using namespace engine;

void FriendEndOpenDoor::onTriggerEnter(Collider& other) {
    // An unset point counts as not shut, so nothing happens.
    if (!point || point->transform().localRotation().y != 0.0f) return;
    if (!other.object().compareTag("AI")) return;
    enm = &other.object();
    if (auto* ai = enm->get<EnemyAIControllerEnd>()) {
        ai->openDoor();
        ai->isPlayerBet = false;
    }
    invoke(&FriendEndOpenDoor::openReal, kBlastSeconds);
}

void FriendEndOpenDoor::openReal() {
    if (door2) door2->setActive(true);
    if (door) world().remove(door.get());
    invoke(&FriendEndOpenDoor::navOn, kRecoverSeconds);
}

void FriendEndOpenDoor::navOn() {
    // Setting the flag is enough: the controller's onFrame() enables the agent again. This object
    // goes last, as the delayed calls run on it.
    if (SceneObject* f = enm.get())
        if (auto* ai = f->get<EnemyAIControllerEnd>()) ai->isPlayerBet = true;
    world().remove(&object());
}

void FriendEndOpenDoor::reflect(TypeBuilder<FriendEndOpenDoor>& t) {
    t.field("point", &FriendEndOpenDoor::point);
    t.field("door", &FriendEndOpenDoor::door);
    t.field("door2", &FriendEndOpenDoor::door2);
    t.field("enm", &FriendEndOpenDoor::enm);
    t.op("openReal", &FriendEndOpenDoor::openReal);
    t.op("navOn", &FriendEndOpenDoor::navOn);
}

REGISTER_COMPONENT(FriendEndOpenDoor)
