#pragma once
// A volume (the pond's edge) that puts items falling into it back at a fixed point, where they
// float until picked up.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class MissingItemsTrigger : public engine::Component {
public:
    engine::Ref<engine::SceneObject> transformMissingPoint;  // where the items are put

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<MissingItemsTrigger>& t);
};
