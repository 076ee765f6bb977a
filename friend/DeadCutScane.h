#pragma once
// Brings up the death panel when the jumpscare's own animation ends (its last event calls On).
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class DeadCutScane : public engine::Component {
public:
    engine::Ref<engine::SceneObject> deadpanel;  // with a clip player whose default clip shows it

    void On();

    static void reflect(engine::TypeBuilder<DeadCutScane>& t);
};
