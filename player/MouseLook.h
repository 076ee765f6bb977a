#pragma once
// The first-person look helper: turns a body left and right and a camera up and down from a
// drag. The camera's tilt is held between MinimumX and MaximumX (degrees, tilt up negative about
// the camera's x axis); after every update both sensitivities take the value of the in-game
// sensitivity slider, so the very first update still uses the values it was created or set with.
#include "platform/core/Transform.h"
#include "platform/reflect/Registry.h"

namespace engine {
class Slider;
}

struct MouseLook {
    engine::Ref<engine::Slider> sensitivitySlider;
    float XSensitivity = 0.2f;  // degrees of turn per pixel of horizontal drag
    float YSensitivity = 0.2f;  // degrees of tilt per pixel of vertical drag
    bool clampVerticalRotation = true;
    float MinimumX = -90;
    float MaximumX = 90;
    bool smooth = false;
    float smoothTime = 5;       // easing factor per second
    engine::Vec2 lookInput{0};  // the drag (pixels) to apply at the next update

    engine::Quat characterTargetRot{1, 0, 0, 0};
    engine::Quat cameraTargetRot{1, 0, 0, 0};

    void Init(const engine::Transform& character, const engine::Transform& camera);
    void LookRotation(engine::Transform& character, engine::Transform& camera, float deltaTime);
    // The rotation with its tilt about x held to [MinimumX, MaximumX].
    engine::Quat ClampRotationAroundXAxis(engine::Quat q) const;
};

template <>
struct engine::FieldCodec<MouseLook> {
    static std::string typeName() { return "look"; }
    static Json write(const MouseLook& m);
    static void read(MouseLook& m, const Json& j, const RefResolver& r);
};
