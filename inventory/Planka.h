#pragma once
// A plank of a barricade (its collider tagged "DoorPlanks"), knocked off by the hammer or by a
// spell: it gets a body, flies along the player's facing and is cleared away a little later.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class Planka : public engine::Component {
public:
    engine::Ref<engine::SceneObject> planka;  // the plank, without a physics body at start
    engine::Ref<engine::SceneObject> player;  // at creation: the object tagged "Player"

    static constexpr float kKnockForce = 150;
    static constexpr float kCleanUpDelay = 5;  // seconds

    void onCreate() override;

    void Spawn();
    void destroyAll();

    static void reflect(engine::TypeBuilder<Planka>& t);
};
