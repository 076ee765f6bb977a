#include "inventory/Padlock.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsBody.h"

using namespace engine;

void Padlock::openLock() {
    isActv = true;
    // The shackle's click, when the scene gives the padlock a sound.
    if (auto* sound = get<AudioSource>()) sound->play();
    if (!get<PhysicsBody>()) {
        auto* body = object().add<PhysicsBody>();
        body->collisionDetection = CollisionDetection::ContinuousDynamic;
    }
    // Detached, it keeps its place in the world and falls from there.
    transform().setParent(nullptr, true);
    object().setTag("Untagged");
}

void Padlock::reflect(TypeBuilder<Padlock>& t) {
    t.field("isActv", &Padlock::isActv);
    t.field("key", &Padlock::key);
    t.field("keyL", &Padlock::keyL);
    t.op("openLock", &Padlock::openLock);
}

REGISTER_COMPONENT(Padlock)
