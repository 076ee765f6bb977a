#pragma once
// The wand button of the on-screen controls ("MagicButtonCanvas"): a tap opens or closes the spell
// panel ("PanelMagicCanvas"), whose buttons cast. The low hiding places take the button and the
// panel away by those names while the player is under furniture.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class SpellPanelButton : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panel;  // held here: an inactive panel cannot be found by name

    void Toggle();

    static void reflect(engine::TypeBuilder<SpellPanelButton>& t);
};
