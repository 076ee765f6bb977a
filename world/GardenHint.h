#pragma once
// The hint that tells the player to find a way out of the garden. It goes for good once the
// house is the area in force (through a passage, or woken there after a catch), and when the
// player is taken off the scene by the jumpscare, so it never hangs over the house or the ending.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class GardenHint : public engine::Component {
public:
    engine::Ref<engine::SceneObject> player;

    void onFrame() override;

    static void reflect(engine::TypeBuilder<GardenHint>& t);
};
