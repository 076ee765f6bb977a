#pragma once
// Launches a body away from the viewer when the level starts: one ordinary force of 9850 along
// the main camera's forward, spent in a single physics step (so the push it gives is 9850 x 0.02
// divided by the body's mass).
#include "platform/core/Component.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/Camera.h"

class HitRB : public engine::Component {
public:
    static constexpr float kForce = 9850;

    engine::Ref<engine::PhysicsBody> rigidbody;
    engine::Ref<engine::Camera> playerCam;  // the main camera, taken at start

    void onStart() override;

    static void reflect(engine::TypeBuilder<HitRB>& t);
};
