#pragma once
// The volume in front of a breakable door: the one kind of item that breaks it (the kettlebell),
// thrown in, swaps the intact door for a broken one that flies off.
#include "inventory/ItemScriptableObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class DoorBreak : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;  // at creation: the object's own, the crash
    engine::Ref<engine::SceneObject> DoorPoint;     // the intact door
    engine::Ref<engine::SceneObject> door;          // the broken door with a physics body, inactive at start
    ItemRef itemCollisonDetect;

    static constexpr float kBreakForce = 100;
    static constexpr float kCleanUpDelay = 7;  // seconds

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;

    void Spawn();
    void destroyAll();

    static void reflect(engine::TypeBuilder<DoorBreak>& t);
};
