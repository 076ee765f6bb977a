#pragma once
// The menu scene's brain: it opens on the loading panel, keeps the chosen difficulty, options,
// cosmetics and language in the scene's toggles, and hands them to the game scene through the
// preferences store when a game starts. The store is the only channel between the two scenes, so
// every choice is written before the load is asked for.
#include "menus/LocalizationManager.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

class MainMenu : public engine::Component {
public:
    engine::Ref<engine::Toggle> superG;    // extra graphics
    engine::Ref<engine::Toggle> invPoint;  // the fifth difficulty, stored as "invisibilityPointion"
    engine::Ref<engine::Toggle> easy, nor, hard, extre;
    engine::Ref<engine::Toggle> audioTogg;  // background music
    engine::Ref<engine::Toggle> SpTogg;     // performance mode
    engine::Ref<engine::Toggle> hat1, glasses, hat2, wand1, wand2, wand3;  // wear in the next game
    engine::Ref<engine::Toggle> bloodHide;
    engine::Ref<engine::SceneObject> musicMain;  // active while the menu music plays
    int Coins = 0;                               // the balance shown and spent here
    engine::Ref<engine::Label> CoinsTxt;
    engine::Ref<engine::SceneObject> magicC;  // shown over the main panel and the shop
    engine::Ref<engine::SceneObject> main, newG, sett, stores;
    engine::Ref<engine::Dropdown> dropdown;  // index = the platform's quality level
    engine::Ref<engine::SceneObject> loading;
    engine::Ref<engine::SceneObject> mainmenu;
    engine::Ref<engine::Toggle> en, uk, ind, span, rus, pol;
    engine::Ref<LocalizationManager> localizationManager;

    void onStart() override;
    void onFrame() override;

    void loadingOff();
    void loadingOn();
    void Exit();
    void shop();
    void audioCheck();
    void langCheck();
    void inv();
    void eas();
    void norV();
    void hardV();
    void ext();
    void PlayDiffChap1();
    void loadGameLevel();
    void PlusCoins();
    void Yt();
    void tt();
    void tw();
    void PrivacyPolicy();
    void MoreGames();

    // Shows the balance in CoinsTxt; the shop's offers call it after spending.
    void showCoins();

    static void reflect(engine::TypeBuilder<MainMenu>& t);

private:
    void restoreLanguageToggles();
    void resetStoredChoices();
    void chooseDifficulty(engine::Toggle* chosen);
    void updateDecoration();
};
