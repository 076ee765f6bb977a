#pragma once
// A teleporter that drops the player at one of three points, drawn anew at every use, after a
// 2-second screen fade. The player's walking and collision are off meanwhile; the look stays on.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <vector>

class Teleport2 : public engine::Component {
public:
    static constexpr float kFadeSeconds = 2.0f;
    static constexpr int kPoints = 3;

    engine::Ref<engine::Animator> animator;                     // the screen fade, trigger "fade"
    std::vector<engine::Ref<engine::SceneObject>> transforms;  // the three destinations
    engine::Ref<engine::SceneObject> player;

    // Delayed: the arrival.
    void Teleport();

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<Teleport2>& t);
};
