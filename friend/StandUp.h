#pragma once
// Where a crawl passage ends: leaving this volume stands a crouched player up and gives the spell
// button back. A standing player is left as they are.
#include "player/PlayerController.h"

#include "platform/reflect/Registry.h"

class StandUp : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    engine::Ref<engine::SceneObject> magicButtonCanvas;  // at each use: "MagicButtonCanvas"

    void onTriggerLeave(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<StandUp>& t);
};
