#pragma once
// A padlock (tagged "Padlock") that holds a door shut until the player opens it with the key in
// hand; it then falls off.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class Padlock : public engine::Component {
public:
    bool isActv = false;  // the padlock is off
    engine::Ref<engine::SceneObject> key;   // the key's right-hand model
    engine::Ref<engine::SceneObject> keyL;  // the key's left-hand model

    void openLock();

    static void reflect(engine::TypeBuilder<Padlock>& t);
};
