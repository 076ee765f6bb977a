#pragma once
// Moves the mimic's body point from the raw movement axes and keeps it at a fixed height above the
// ground, both smoothed. On a phone the axes read zero, so there it only settles the body onto the
// ground and brings the velocity to rest while the chase moves the body by navigation.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class Mimic;

class Movement : public engine::Component {
public:
    float height = 0.8f;  // of the body point above the ground, units
    float speed = 5;      // at full axis input, units per second
    engine::Vec3 velocity{0};
    float velocityLerpCoef = 4;  // smoothing rate of velocity and height, per second
    engine::Ref<Mimic> myMimic;

    void onStart() override;
    void onFrame() override;

    // One movement step for axis values h and v over dt seconds.
    void move(float h, float v, float dt);

    static void reflect(engine::TypeBuilder<Movement>& t);
};
