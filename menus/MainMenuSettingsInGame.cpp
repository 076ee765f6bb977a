#include "menus/MainMenuSettingsInGame.h"

#include "game/DifficultyMode.h"
#include "friend/EnemyAIController.h"
#include "game/PrefsKeys.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"

using namespace engine;

void MainMenuSettingsInGame::onCreate() {
    applyDifficulty();
    applyMusic();
    applyPerformanceMode();
}

void MainMenuSettingsInGame::applyDifficulty() {
    // The first mode whose flag reads "true", in the order easy, normal, hard, extreme; the fifth
    // mode keeps the scene's chase speed.
    const difficulty::Mode* mode = difficulty::firstOn(prefs(world()));
    if (!mode || !mode->chaseSpeed) return;
    if (mode == &difficulty::easy && normal) world().remove(normal.get());
    if ((mode == &difficulty::easy || mode == &difficulty::normal) && hard) world().remove(hard.get());
    if (friend_)
        if (EnemyAIController* ai = friend_->get<EnemyAIController>()) ai->speedMonPlus = *mode->chaseSpeed;
}

void MainMenuSettingsInGame::applyMusic() {
    // Only an explicit "true" plays: a store that never saw the menu keeps the game silent.
    if (prefs(world()).getString(prefs_keys::music) != prefs_values::flagTrue)
        if (AudioSource* music = get<AudioSource>()) music->setEnabled(false);
}

void MainMenuSettingsInGame::applyPerformanceMode() {
    if (prefs(world()).getString(prefs_keys::SuperPer) != prefs_values::flagTrue) return;
    for (auto& o : tohideSP)
        if (o) o->setActive(false);
    for (auto& o : toOnSP)
        if (o) o->setActive(true);
    app(world()).setQualityLevel(0, true);
}

void MainMenuSettingsInGame::reflect(TypeBuilder<MainMenuSettingsInGame>& t) {
    t.field("easy", &MainMenuSettingsInGame::easy);
    t.field("normal", &MainMenuSettingsInGame::normal);
    t.field("hard", &MainMenuSettingsInGame::hard);
    t.field("friend", &MainMenuSettingsInGame::friend_);  // "friend" is a keyword in C++; scene files use the plain name
    t.field("tohideSP", &MainMenuSettingsInGame::tohideSP);
    t.field("toOnSP", &MainMenuSettingsInGame::toOnSP);
}

REGISTER_COMPONENT(MainMenuSettingsInGame)
