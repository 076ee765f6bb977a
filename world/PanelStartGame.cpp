/*
 * Puts the player's look, the on-screen controls and the world's time scale into step around the
 * level's opening. The methods keep no state of their own: they act on the objects wired in
 * through the reflected fields, and an empty reference just skips its part.
 */
#include "world/PanelStartGame.h"

#include "player/CameraController.h"

#include "platform/core/World.h"

using namespace engine;

namespace {

void setLook(const Ref<SceneObject>& player, bool on) {
    if (auto* look = player ? player->get<CameraController>() : nullptr) look->setEnabled(on);
}

}  // namespace

void PanelStartGame::buttonSkipCutscaneEnteract() { world().setTimeScale(kSkipTimeScale); }

void PanelStartGame::StartGame() {
    if (buttonSkipCutscane) world().remove(buttonSkipCutscane.get());
    // The skip button's time scale stays in force until this reset, so StartGame has to run after
    // a skipped opening as well.
    world().setTimeScale(1);
    setLook(cameraOff, true);
    if (uiElementsFade) uiElementsFade->FadeOn();
}

void PanelStartGame::falseGame() {
    setLook(cameraOff, false);
    if (uiElementsFade) uiElementsFade->FadeHide();
}

void PanelStartGame::reflect(TypeBuilder<PanelStartGame>& t) {
    t.field("cameraOff", &PanelStartGame::cameraOff);
    t.field("buttonSkipCutscane", &PanelStartGame::buttonSkipCutscane);
    t.field("UIElementsFade", &PanelStartGame::uiElementsFade);
    t.op("buttonSkipCutscaneEnteract", &PanelStartGame::buttonSkipCutscaneEnteract);
    t.op("StartGame", &PanelStartGame::StartGame);
    t.op("falseGame", &PanelStartGame::falseGame);
}

REGISTER_COMPONENT(PanelStartGame)
