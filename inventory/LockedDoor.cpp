/*
 * Keeps a door shut until its padlock or card reader is open. CheckOpenDoor asks the locks chosen
 * by the flags and either opens the door or calls for the locked text; OpenDoor retags the leaf,
 * disables this component and starts the animation.
 */
#include "inventory/LockedDoor.h"

#include "interaction/Raycast.h"
#include "inventory/CartReader.h"
#include "inventory/Padlock.h"

using namespace engine;

void LockedDoor::onCreate() {
    // These lookups overwrite any values the scene gave these fields. The padlock and card reader
    // are not looked up and must be set from outside.
    doorAnim = get<Animator>();
    audioSource = get<AudioSource>();
    door1 = object().child(0);
    raycast = mainCameraRaycast(world());
}

// A door with both flags runs both steps: each lock speaks for itself.
void LockedDoor::CheckOpenDoor() {
    if (isKey) {
        // A missing padlock reference counts as locked, and so does a missing card reader below.
        if (padlock && padlock->isActv)
            OpenDoor();
        else if (raycast)
            raycast->TextDoorLock();
    }
    if (isCart) {
        if (cartReader && cartReader->isActv)
            OpenDoor();
        else if (raycast)
            raycast->TextDoorLock();
    }
}

// Does not test the locks itself, so calling it directly opens the door whatever their state.
void LockedDoor::OpenDoor() {
    if (door1) door1->setTag("Door");
    setEnabled(false);
    if (doorAnim) doorAnim->setTrigger("open");
}

void LockedDoor::PlayLockedAnim() {
    if (doorAnim) doorAnim->setTrigger("LockAnim");
    if (audioSource) audioSource->play();
}

void LockedDoor::reflect(TypeBuilder<LockedDoor>& t) {
    t.field("door1", &LockedDoor::door1);
    t.field("doorAnim", &LockedDoor::doorAnim);
    t.field("audioSource", &LockedDoor::audioSource);
    t.field("isCart", &LockedDoor::isCart);
    t.field("isKey", &LockedDoor::isKey);
    t.field("padlock", &LockedDoor::padlock);
    t.field("raycast", &LockedDoor::raycast);
    t.field("cartReader", &LockedDoor::cartReader);
    t.op("CheckOpenDoor", &LockedDoor::CheckOpenDoor);
    t.op("OpenDoor", &LockedDoor::OpenDoor);
    t.op("PlayLockedAnim", &LockedDoor::PlayLockedAnim);
}

REGISTER_COMPONENT(LockedDoor)
