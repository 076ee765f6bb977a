#pragma once
// The camera's walking bob: a curve, read at two cycle positions that advance with the distance
// walked, moves the camera sideways and up and down about its rest position. Held by the player
// controller; its ranges, curve and ratio are scene values.
#include "platform/core/Curve.h"
#include "platform/core/Transform.h"

class HeadBob {
public:
    float horizontalBobRange = 0.1f;  // world units at a curve value of 1
    float verticalBobRange = 0.1f;
    // One cycle: the time of its last key is the cycle length.
    engine::Curve bobCurve{{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}, {1.5f, -1, 0, 0}, {2, 0, 0, 0}}};
    float verticalToHorizontalRatio = 2;

    // Takes the camera's local position as the rest position; interval is the distance of a cycle.
    void setup(const engine::Transform& camera, float interval);
    // The camera's local position for this step, then advances the cycle by value x stepTime / interval.
    engine::Vec3 doHeadBob(float value, float stepTime);

    engine::Vec3 restPosition() const { return rest_; }
    float cyclePositionX() const { return cycleX_; }
    float cyclePositionY() const { return cycleY_; }

private:
    engine::Vec3 rest_{0};
    float interval_ = 1;
    float cycleLength_ = 0;
    float cycleX_ = 0, cycleY_ = 0;
};

namespace engine {
// In data: {"horizontalBobRange": 0.1, "verticalBobRange": 0.1, "bobCurve": {...},
//           "verticalToHorizontalRatio": 2}; entries left out keep their values.
template <>
struct FieldCodec<HeadBob> {
    static std::string typeName() { return "headBob"; }
    static Json write(const HeadBob& h);
    static void read(HeadBob& h, const Json& j, const RefResolver& r);
};
}  // namespace engine
