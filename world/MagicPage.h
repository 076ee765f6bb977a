#pragma once
// A page that teaches a spell when the player walks into it: the spell is unlocked on the spell
// panel and recorded as learned in the store under the page's own key, the page panel opens (look
// off, controls hidden until the panel's close control) and the page is gone. In every later game
// the stored "true" unlocks the spell at once and the page is gone from the start.
#include "world/PanelMagicManager.h"

#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <cstdint>
#include <string>

class MagicPage : public engine::Component {
public:
    engine::Ref<PanelMagicManager> magicManager;
    int32_t whatsSpell = 0;    // the spell's number on the panel
    std::string whatsSpellPP;  // the store key of this spell; each page its own
    engine::Ref<UIElementsFade> iElementsFade;
    engine::Ref<CameraController> cameraController;
    engine::Ref<engine::SceneObject> page;  // the page panel shown to the player

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<MagicPage>& t);
};
