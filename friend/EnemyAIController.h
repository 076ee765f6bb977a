#pragma once
// The friend's controller. Its area statics say which part of the level is in force: the house or
// the snowy garden (the player's footsteps and the friend's patrol read them). One copy each for
// the whole game; the last writer wins.
#include "platform/core/Component.h"

class EnemyAIController : public engine::Component {
public:
    static inline bool isHouse = false;
    static inline bool isGarden = false;
};
