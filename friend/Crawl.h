#pragma once
// A low passage the player must crawl through: entering it crouches a standing player and takes
// the spell button and panel away. A player who is already crouched is left as they are. Its pair
// StandUp stands the player up where the passage ends.
#include "player/PlayerController.h"

#include "platform/reflect/Registry.h"

class Crawl : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    engine::Ref<engine::SceneObject> magicButtonCanvas;  // at each use: "MagicButtonCanvas"
    engine::Ref<engine::SceneObject> magicPanelCanvas;   // at each use: "PanelMagicCanvas", if present

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<Crawl>& t);
};
