#pragma once
// Keeps a world-space marker turned towards a target. A hand marker faces the main camera, and
// fades out ("iconFadeOff") when the camera is more than 5 units away and back in ("iconFadeIn")
// when it is nearer, turning only while near. Exactly 5 units keeps the current state.
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class RotateToObject : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    bool isHandBehaviour = false;
    bool isRot = false;
    bool isPlus = false;
    engine::Ref<engine::ClipPlayer> animation;

    void onStart() override;
    void onFrame() override;

    static void reflect(engine::TypeBuilder<RotateToObject>& t);
};
