/*
 * Collects the drag in two target rotations, one for the body and one for the camera, and applies
 * them at once or eased. Init must run before the first LookRotation, so that the targets match
 * the actual pose. The codec reads and writes the settings only; the targets and the pending drag
 * are left out.
 */
#include "player/MouseLook.h"

#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void MouseLook::Init(const Transform& character, const Transform& camera) {
    characterTargetRot = character.localRotation();
    cameraTargetRot = camera.localRotation();
}

void MouseLook::LookRotation(Transform& character, Transform& camera, float deltaTime) {
    float yRot = lookInput.x * XSensitivity;
    float xRot = lookInput.y * YSensitivity;
    // Turns add up in the targets, not in the transforms, so easing loses none of the drag. With
    // sensitivities of 0.2, a drag of (10, 5) turns the body by 2 degrees and the camera by -1,
    // which is upwards.
    characterTargetRot = characterTargetRot * quat::angleAxis(yRot, vec::up);
    cameraTargetRot = cameraTargetRot * quat::angleAxis(-xRot, vec::right);
    if (clampVerticalRotation) cameraTargetRot = ClampRotationAroundXAxis(cameraTargetRot);
    if (smooth) {
        // The clamp leaves the camera's target unnormalised (w = 1), which the interpolation would
        // take for a rotation next to the current one and blend in a straight line.
        float t = smoothTime * deltaTime;
        character.setLocalRotation(quat::slerp(character.localRotation(), glm::normalize(characterTargetRot), t));
        camera.setLocalRotation(quat::slerp(camera.localRotation(), glm::normalize(cameraTargetRot), t));
    } else {
        character.setLocalRotation(characterTargetRot);
        camera.setLocalRotation(cameraTargetRot);
    }
    // One slider value replaces both sensitivities; without a slider they keep their own values.
    if (Slider* s = sensitivitySlider.get()) XSensitivity = YSensitivity = s->value();
}

Quat MouseLook::ClampRotationAroundXAxis(Quat q) const {
    // A camera turned half round about another axis has no tilt to read this way; leave it be
    // rather than divide by zero.
    if (std::fabs(q.w) < 1e-6f) return q;
    // Dividing by w leaves the rotation the same and makes x the tangent of half the tilt,
    // provided the rotation is about x alone. A tilt of 100 degrees gives x = tan(50) = 1.19,
    // which reads back as 100, is clamped to 90 and becomes tan(45) = 1.
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    float angleX = 2.0f * glm::degrees(std::atan(q.x));
    angleX = std::clamp(angleX, MinimumX, MaximumX);
    q.x = std::tan(0.5f * glm::radians(angleX));
    return q;
}

Json FieldCodec<MouseLook>::write(const MouseLook& m) {
    return Json{{"sensitivitySlider", FieldCodec<Ref<Slider>>::write(m.sensitivitySlider)},
                {"XSensitivity", m.XSensitivity},
                {"YSensitivity", m.YSensitivity},
                {"clampVerticalRotation", m.clampVerticalRotation},
                {"MinimumX", m.MinimumX},
                {"MaximumX", m.MaximumX},
                {"smooth", m.smooth},
                {"smoothTime", m.smoothTime}};
}

void FieldCodec<MouseLook>::read(MouseLook& m, const Json& j, const RefResolver& r) {
    if (!j.is_object()) throw DataError("expected the look settings as an object, got " + jsonKind(j));
    // Used for the suggestion on an unknown name. A new setting must be added here, to the chain
    // below and to write.
    static const std::vector<std::string> keys = {"sensitivitySlider", "XSensitivity", "YSensitivity",
                                                  "clampVerticalRotation", "MinimumX", "MaximumX", "smooth",
                                                  "smoothTime"};
    // Works on a copy, so m changes only when all entries and the range check pass.
    MouseLook out = m;
    for (auto& [k, v] : j.items()) {
        try {
            if (k == "sensitivitySlider") FieldCodec<Ref<Slider>>::read(out.sensitivitySlider, v, r);
            else if (k == "XSensitivity") FieldCodec<float>::read(out.XSensitivity, v, r);
            else if (k == "YSensitivity") FieldCodec<float>::read(out.YSensitivity, v, r);
            else if (k == "clampVerticalRotation") FieldCodec<bool>::read(out.clampVerticalRotation, v, r);
            else if (k == "MinimumX") FieldCodec<float>::read(out.MinimumX, v, r);
            else if (k == "MaximumX") FieldCodec<float>::read(out.MaximumX, v, r);
            else if (k == "smooth") FieldCodec<bool>::read(out.smooth, v, r);
            else if (k == "smoothTime") FieldCodec<float>::read(out.smoothTime, v, r);
            else throw DataError("unknown setting" + didYouMean(k, keys));
        } catch (const DataError& e) {
            throw DataError("'" + k + "': " + e.what());
        }
    }
    // Checked after the loop, so the order of entries does not matter and a single limit is
    // compared with the one kept from before. std::clamp requires the lower limit not to exceed
    // the upper.
    if (out.MinimumX > out.MaximumX) throw DataError("MinimumX is above MaximumX");
    m = out;
}
