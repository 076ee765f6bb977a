#pragma once
// Drives an animation while the friend is inside the volume (the bool "go" of its state machine):
// what it animates is the scene's choice.
#include "platform/anim/Animator.h"
#include "platform/reflect/Registry.h"

class TriggerAnimPlay : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerLeave(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<TriggerAnimPlay>& t);
};
