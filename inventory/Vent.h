#pragma once
// The closed cover of a ventilation shaft (tagged "Went"); using it opens the shaft for good.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class Vent : public engine::Component {
public:
    engine::Ref<engine::SceneObject> ventOpen;  // the open vent
    engine::Ref<engine::SceneObject> enteract;  // removed when the vent opens

    void OpenVent();

    static void reflect(engine::TypeBuilder<Vent>& t);
};
