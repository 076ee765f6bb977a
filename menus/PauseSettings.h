#pragma once
// The pause panel. While it is enabled it applies its controls every frame: the quality list and
// the draw distance while the panel is open, the sound toggle, and the opacity of the on-screen
// controls. Restart and return to the menu run behind a 1.6-second fade; SAFEALL stores the
// panel's values (nothing reads them back).
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/visual/Camera.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

#include <vector>

class UIElementsFade;

class PauseSettings : public engine::Component {
public:
    int thisLevel = 1;
    engine::Ref<engine::Slider> sliderTransparent;
    engine::Ref<engine::Slider> sliderSensevity;
    engine::Ref<engine::Slider> sliderDistance;
    engine::Ref<engine::Toggle> sound;
    engine::Ref<engine::SceneObject> pauseMenu;
    engine::Ref<engine::Dropdown> dropdown;
    engine::Ref<engine::SceneObject> BestP;
    engine::Ref<engine::Camera> cameraPlayer;
    engine::Ref<engine::ClipPlayer> animationFade;
    std::vector<engine::Ref<engine::SceneObject>> Uielemects;
    std::vector<engine::Ref<engine::SceneObject>> UielemectsTexts;
    engine::Ref<UIElementsFade> uIElementsFade;

    static constexpr float kFadeSeconds = 1.6f;

    void Restart();
    void restartReal();
    void MainMenu();
    void reallyMenu();
    void SAFEALL();

    void onFrame() override;

    static void reflect(engine::TypeBuilder<PauseSettings>& t);

private:
    void fadeOut();
};
