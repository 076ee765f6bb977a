#pragma once
// A door held shut by a padlock (isKey) or a card reader (isCart). It sits on the door's parent
// object, which has the animation state machine and the rattle; the first child is the leaf. While
// this component is enabled the door is locked (the friend's door logic reads it that way).
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class Padlock;
class CartReader;
class Raycast;

class LockedDoor : public engine::Component {
public:
    engine::Ref<engine::SceneObject> door1;       // at creation: the first child, the leaf
    engine::Ref<engine::Animator> doorAnim;       // at creation: the object's own
    engine::Ref<engine::AudioSource> audioSource;  // at creation: the object's own
    bool isCart = false;
    bool isKey = false;
    engine::Ref<Padlock> padlock;
    engine::Ref<Raycast> raycast;  // at creation: the one on the main camera
    engine::Ref<CartReader> cartReader;

    void onCreate() override;

    void CheckOpenDoor();
    // From now on the leaf is an ordinary door.
    void OpenDoor();
    void PlayLockedAnim();

    static void reflect(engine::TypeBuilder<LockedDoor>& t);
};
