#pragma once
// A volume at a door that the friend opens himself. When he walks into it while the door is shut,
// he stops, waits the mode's door wait and opens it; a still locked door (its LockedDoor enabled)
// first rattles and plays its lock animation for 3 seconds, after which the door is open for the
// player too and the friend stays where he is until something else releases him (the next night,
// a passage between house and garden, the end of the eye spell). A door that stands open, or that
// the player has unlocked, does not stop him.
//
// "Shut" compares the y component of doorPoint's local rotation (a unit quaternion) exactly with
// 0, or with isntMainDoorFloat for a door whose shut pose is not the zero rotation: the scene's
// values must be authored to match.
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/reflect/Registry.h"

class DoorOpenFriend : public engine::Component {
public:
    enum class State { Closed, Opening, Unlocking, Open };

    engine::Ref<engine::SceneObject> friend_;  // creation: the object tagged "AI"
    engine::Ref<engine::SceneObject> doorPoint;
    engine::Ref<engine::SceneObject> door;
    engine::Ref<engine::Animator> animator;       // creation: doorPoint's
    engine::Ref<engine::AudioSource> audioSource;  // creation: the volume's own
    std::shared_ptr<const engine::AudioClip> audioSourceOpen;
    bool isntMainDoor = false;
    float isntMainDoorFloat = 0;

    void opendoor();
    void openlockdoorone();
    void openlockdoortwo();

    // Where the door is in the friend's passage, for debugging and tests.
    State state() const { return state_; }

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<DoorOpenFriend>& t);

private:
    bool shut() const;
    void holdFriend(bool held);

    State state_ = State::Closed;
};

template <>
struct engine::EnumNames<DoorOpenFriend::State> {
    static constexpr std::pair<DoorOpenFriend::State, const char*> names[] = {
        {DoorOpenFriend::State::Closed, "closed"},
        {DoorOpenFriend::State::Opening, "opening"},
        {DoorOpenFriend::State::Unlocking, "unlocking"},
        {DoorOpenFriend::State::Open, "open"}};
};
