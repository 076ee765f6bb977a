#pragma once
// The figure in the menu's shop, which tries on what the wear toggles choose while the player
// chooses it. The game scene's models read the stored flags once instead (StoreItemOn); in the
// menu those flags are reset on every start, so the figure follows the toggles themselves.
#include "platform/reflect/Registry.h"
#include "platform/ui/Toggle.h"

#include <vector>

class CosmeticPreview : public engine::Component {
public:
    std::vector<engine::Ref<engine::Toggle>> toggles;    // a wear toggle per model
    std::vector<engine::Ref<engine::SceneObject>> models;  // shown while its toggle is offered and on
    engine::Ref<engine::SceneObject> defaultModel;        // the plain wand, shown while no wand is worn
    std::vector<engine::Ref<engine::Toggle>> replacesDefault;  // the wand toggles

    void onFrame() override;

    static void reflect(engine::TypeBuilder<CosmeticPreview>& t);
};
