#pragma once
// Turns the player's body (its own object) left and right and the camera `m_Camera` up and down
// from the drag of the look area, through the look helper. Each frame it first applies the drag
// it took last frame and then takes the look area's new drag, so a drag turns the view in the
// frame after it was measured. Other parts stop the look by disabling this component.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "player/FixedTouchField.h"
#include "player/MouseLook.h"

class CameraController : public engine::Component {
public:
    MouseLook mouseLook;
    engine::Ref<FixedTouchField> TouchField;
    engine::Ref<engine::SceneObject> m_Camera;

    void RotateView();

    void onStart() override;
    void onFrame() override;

    static void reflect(engine::TypeBuilder<CameraController>& t);
};
