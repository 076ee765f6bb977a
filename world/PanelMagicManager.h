#pragma once
// The spell panel: one lock cover over each spell button, hidden for good once the spell's page
// has been read, and the close control of the page panel, which gives the look and the on-screen
// controls back.
#include "menus/UIElementsFade.h"
#include "player/CameraController.h"

#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <cstdint>
#include <vector>

class PanelMagicManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> locks;  // by spell number
    engine::Ref<UIElementsFade> iElementsFade;
    engine::Ref<CameraController> cameraController;
    engine::Ref<engine::SceneObject> page;  // the page panel that offPage closes

    // Unlocks a spell: hides its cover. A number without a cover unlocks nothing.
    void OnlockSpell(int32_t whatsSpell);
    // Bound to the page panel's close control.
    void offPage();

    static void reflect(engine::TypeBuilder<PanelMagicManager>& t);
};
