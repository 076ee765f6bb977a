#pragma once
// One of the wall buttons that together open the basement. Each sets its own basement switches
// (the statics OneR to FiveR of Raycast); the basement opens when the last of the five is set,
// whatever the order of the presses.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class Raycast;

class LighyButton : public engine::Component {
public:
    engine::Ref<engine::SceneObject> mainB1;  // the button before it is pressed
    engine::Ref<engine::SceneObject> mainB2;  // after, inactive at start
    bool One = false, Two = false, Three = false, Four = false, Five = false;
    engine::Ref<Raycast> raycast;

    void BtnOn();

    static void reflect(engine::TypeBuilder<LighyButton>& t);
};
