/*
 * Sets the bool "go" when an object tagged "AI" enters and clears it when one leaves, without
 * counting how many are inside.
 */
#include "friend/TriggerAnimPlay.h"

#include "platform/physics/Collider.h"

using namespace engine;

void TriggerAnimPlay::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("AI"))
        if (Animator* a = animator.get()) a->setBool("go", true);
}

void TriggerAnimPlay::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("AI"))
        if (Animator* a = animator.get()) a->setBool("go", false);
}

void TriggerAnimPlay::reflect(TypeBuilder<TriggerAnimPlay>& t) {
    t.field("animator", &TriggerAnimPlay::animator);
}

REGISTER_COMPONENT(TriggerAnimPlay)
