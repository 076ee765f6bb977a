#pragma once
// Keeps one of five variants of the level, drawn when the level loads, and removes the other four.
// The fourth variant answers two of the six draws, so it turns up twice as often as each other one.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <cstdint>

class Respawn : public engine::Component {
public:
    engine::Ref<engine::SceneObject> res1, res2, res3, res4, res5;
    int32_t RespawnCounter = 0;  // the draw, 0 to 5

    void onCreate() override;

    // The variant (1 to 5) that a draw keeps.
    static int keptVariant(int draw);

    static void reflect(engine::TypeBuilder<Respawn>& t);
};
