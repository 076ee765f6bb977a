/*
 * Passes the drag from the touch field to the look helper, which turns this object and the camera.
 */
#include "player/CameraController.h"

#include "platform/core/World.h"

using namespace engine;

void CameraController::onStart() {
    // Seeds the helper's targets with the current rotations; otherwise the first update would
    // start from its default, unturned ones.
    if (SceneObject* cam = m_Camera.get()) mouseLook.Init(transform(), cam->transform());
}

void CameraController::RotateView() {
    // Without a camera the body does not turn either. The drag is not used up here, so another
    // call before the next onFrame applies it again.
    if (SceneObject* cam = m_Camera.get()) mouseLook.LookRotation(transform(), cam->transform(), world().deltaTime());
}

void CameraController::onFrame() {
    RotateView();
    FixedTouchField* field = TouchField.get();
    mouseLook.lookInput = field ? field->TouchDist : Vec2(0);
}

void CameraController::reflect(TypeBuilder<CameraController>& t) {
    t.field("mouseLook", &CameraController::mouseLook);
    t.field("TouchField", &CameraController::TouchField);
    t.field("m_Camera", &CameraController::m_Camera);
    t.op("RotateView", &CameraController::RotateView);
}

REGISTER_COMPONENT(CameraController)
