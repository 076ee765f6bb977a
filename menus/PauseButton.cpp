/*
 * Switches the pause panel from the Escape key or a button. The panel's own active state tells
 * Toggle whether to open or close, and both directions go through the same player call to stop or
 * restart time.
 */
#include "menus/PauseButton.h"

#include "menus/UIElementsFade.h"
#include "platform/input/Input.h"
#include "player/PlayerController.h"

using namespace engine;

void PauseButton::onFrame() {
    if (input(world()).keyDown(Key::Escape)) Toggle();
}

void PauseButton::Toggle() {
    if (pauseMenu && pauseMenu->activeSelf())
        Close();
    else
        Open();
}

void PauseButton::Open() {
    if (!pauseMenu || pauseMenu->activeSelf() || world().timeScale() != 1.0f) return;
    if (fader && fader->state() != UIElementsFade::State::Idle) return;
    if (player) player->Pause();
    pauseMenu->setActive(true);
}

void PauseButton::Close() {
    if (!pauseMenu || !pauseMenu->activeSelf()) return;
    pauseMenu->setActive(false);
    // Pause works as a switch, so it is called only while time still stands at 0. Calling it with
    // time already running would stop the game just as the panel closes.
    if (player && world().timeScale() == 0.0f) player->Pause();
}

void PauseButton::reflect(TypeBuilder<PauseButton>& t) {
    t.field("pauseMenu", &PauseButton::pauseMenu);
    t.field("player", &PauseButton::player);
    t.field("fader", &PauseButton::fader);
    t.op("Open", &PauseButton::Open);
    t.op("Close", &PauseButton::Close);
    t.op("Toggle", &PauseButton::Toggle);
}

REGISTER_COMPONENT(PauseButton)
