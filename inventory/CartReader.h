#pragma once
// The card reader (tagged "CartReader"): red until a card is used on it, then green; the doors it
// holds open from then on.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class CartReader : public engine::Component {
public:
    bool isActv = false;
    engine::Ref<engine::SceneObject> greenPanel;
    engine::Ref<engine::SceneObject> redPanel;

    void ActivateCartReader();

    static void reflect(engine::TypeBuilder<CartReader>& t);
};
