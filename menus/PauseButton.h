#pragma once
// Opens and closes the pause panel: the on-screen pause button, the panel's own close button and
// the Escape key (a phone's Back button arrives as Escape). Opening stops time through the
// player's Pause() and shows the panel; closing hides it and lets time run again. It opens only
// while time runs at its normal pace and the controls are shown (the fader idle), so nothing
// pauses over a catch, the death panel, the opening or a restart's fade.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class PlayerController;
class UIElementsFade;

class PauseButton : public engine::Component {
public:
    engine::Ref<engine::SceneObject> pauseMenu;
    engine::Ref<PlayerController> player;
    engine::Ref<UIElementsFade> fader;

    void onFrame() override;

    void Open();
    void Close();
    void Toggle();

    static void reflect(engine::TypeBuilder<PauseButton>& t);
};
