#pragma once
// The three steps of a level's opening sequence, called by its animation: falseGame hides the
// controls and stops the look while it plays, the skip button runs all game time a hundred times
// faster (the sequence, physics and every timer alike), and StartGame hands control to the player
// at normal speed.
#include "menus/UIElementsFade.h"

#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class PanelStartGame : public engine::Component {
public:
    static constexpr float kSkipTimeScale = 100;

    engine::Ref<engine::SceneObject> cameraOff;           // the player, who carries the look
    engine::Ref<engine::SceneObject> buttonSkipCutscane;  // removed once the opening ends
    engine::Ref<UIElementsFade> uiElementsFade;           // "UIElementsFade" in data

    void buttonSkipCutscaneEnteract();
    void StartGame();
    void falseGame();

    static void reflect(engine::TypeBuilder<PanelStartGame>& t);
};
