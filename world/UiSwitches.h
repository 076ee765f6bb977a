#pragma once
// Controls that switch a piece of the user interface: a hand picture that blinks off for half a
// second when pressed, and a panel whose fade bool flips at every press.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class HandUIScript : public engine::Component {
public:
    static constexpr float kOffSeconds = 0.5f;

    // Bound to a control: the object's image goes off, and comes back by itself.
    void disableHand();
    // Delayed.
    void onHand();

    static void reflect(engine::TypeBuilder<HandUIScript>& t);

private:
    void setImage(bool on);
};

class AllCountersScript : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;  // the object's own, taken at start

    // Bound to a control: flips the bool "fade".
    void Fade();

    void onStart() override;

    static void reflect(engine::TypeBuilder<AllCountersScript>& t);
};
