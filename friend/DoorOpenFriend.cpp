#include "friend/DoorOpenFriend.h"

#include "game/DifficultyMode.h"
#include "friend/EnemyAIController.h"
#include "inventory/LockedDoor.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"

using namespace engine;

namespace {
constexpr float kLockAnimSeconds = 3;

// A store that never saw the menu (a level opened on its own) has no mode; the friend still opens
// the door then, after the longest of the waits, rather than standing at it for good.
constexpr float kWaitWithoutMode = 3;

float doorWait(World& world) {
    const difficulty::Mode* mode = difficulty::firstOn(prefs(world));
    return mode ? mode->doorWait : kWaitWithoutMode;
}
}  // namespace

void DoorOpenFriend::onCreate() {
    friend_ = world().findByTag("AI");
    animator = doorPoint ? doorPoint->get<Animator>() : nullptr;
    audioSource = get<AudioSource>();
}

bool DoorOpenFriend::shut() const {
    float y = doorPoint->transform().localRotation().y;
    return isntMainDoor ? y == isntMainDoorFloat : y == 0.0f;
}

void DoorOpenFriend::holdFriend(bool held) {
    if (SceneObject* f = friend_.get())
        if (NavAgent* agent = f->get<NavAgent>()) agent->setEnabled(!held);
}

void DoorOpenFriend::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("AI") || !doorPoint) return;
    float delay = doorWait(world());
    if (LockedDoor* lock = doorPoint->get<LockedDoor>()) {
        if (!lock->enabled()) return;  // the player has unlocked it
        holdFriend(true);
        state_ = State::Opening;
        invoke(&DoorOpenFriend::openlockdoorone, delay);
        return;
    }
    if (!shut()) return;  // standing open: he walks through
    holdFriend(true);
    state_ = State::Opening;
    invoke(&DoorOpenFriend::opendoor, delay);
}

void DoorOpenFriend::openlockdoorone() {
    if (doorPoint)
        if (AudioSource* rattle = doorPoint->get<AudioSource>()) rattle->play();
    if (Animator* a = animator.get()) a->setTrigger("LockAnim");
    state_ = State::Unlocking;
    invoke(&DoorOpenFriend::openlockdoortwo, kLockAnimSeconds);
}

void DoorOpenFriend::openlockdoortwo() {
    opendoor();
    holdFriend(true);
    if (SceneObject* leaf = door.get()) leaf->setTag("Door");
    // Unlocked for good: enabled means still locked, and a friend passing again must not stop
    // at a door that already stands open to replay its lock.
    if (doorPoint)
        if (LockedDoor* lock = doorPoint->get<LockedDoor>()) lock->setEnabled(false);
}

void DoorOpenFriend::opendoor() {
    if (Animator* a = animator.get()) a->setTrigger("open");
    if (AudioSource* s = audioSource.get())
        if (audioSourceOpen) s->playOneShot(audioSourceOpen);
    holdFriend(false);
    if (SceneObject* f = friend_.get())
        if (EnemyAIController* ai = f->get<EnemyAIController>()) ai->PATROL();
    state_ = State::Open;
}

void DoorOpenFriend::reflect(TypeBuilder<DoorOpenFriend>& t) {
    t.field("friend", &DoorOpenFriend::friend_);  // "friend" is a keyword in C++; scene files use the plain name
    t.field("doorPoint", &DoorOpenFriend::doorPoint);
    t.field("door", &DoorOpenFriend::door);
    t.field("animator", &DoorOpenFriend::animator);
    t.field("audioSource", &DoorOpenFriend::audioSource);
    t.field("audioSourceOpen", &DoorOpenFriend::audioSourceOpen);
    t.field("isntMainDoor", &DoorOpenFriend::isntMainDoor);
    t.field("isntMainDoorFloat", &DoorOpenFriend::isntMainDoorFloat);
    t.property<State>(
        "state", [](const DoorOpenFriend& d) { return d.state(); },
        [](DoorOpenFriend&, State) { throw DataError("state is read only: the friend's arrival drives it"); });
    t.op("opendoor", &DoorOpenFriend::opendoor);
    t.op("openlockdoorone", &DoorOpenFriend::openlockdoorone);
    t.op("openlockdoortwo", &DoorOpenFriend::openlockdoortwo);
}

REGISTER_COMPONENT(DoorOpenFriend)
