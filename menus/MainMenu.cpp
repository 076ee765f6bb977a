/*
 * Runs the menu scene from start to the loading of the game. Starting restores the language
 * toggles, resets the stored game choices, reads the coins and later swaps the loading panel for
 * the menu. From then on the toggles hold the choices, while each frame applies the quality level
 * and the decoration. Starting a game copies the toggles into the preferences store, brings the
 * loading panel back and loads the game scene after a delay. Coins is shared with the shop's
 * offers, which change it and then call showCoins.
 */
#include "menus/MainMenu.h"

#include "game/PrefsKeys.h"
#include "platform/app/Application.h"
#include "platform/prefs/PrefsSystem.h"

#include <string>

using namespace engine;
namespace keys = prefs_keys;

namespace {

// A missing toggle counts as off, so callers can pass references the scene left unset.
bool on(const Ref<Toggle>& t) { return t && t->isOn(); }

void setActive(const Ref<SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}

bool active(const Ref<SceneObject>& o) { return o && o->activeSelf(); }

// The names under which content/settings/pages.json holds the five external addresses.
constexpr const char* kVideoChannel = "videoChannel";
constexpr const char* kShortVideos = "shortVideos";
constexpr const char* kSocial = "social";
constexpr const char* kPrivacyPolicy = "privacyPolicy";
constexpr const char* kDeveloperPage = "developerPage";

}  // namespace

// The balance must be read before showCoins, which prints the field and does not look at the
// store.
void MainMenu::onStart() {
    restoreLanguageToggles();
    resetStoredChoices();
    Coins = prefs(world()).getInt(keys::Coins);
    showCoins();
    // A fixed wait of two seconds, not tied to any loading progress.
    invoke(&MainMenu::loadingOff, 2.0f);
}

void MainMenu::restoreLanguageToggles() {
    // Only ever switched on: the scene's own state stands for every flag that is not "yes". Quietly,
    // so that restoring does not store the language again.
    const Prefs& store = prefs(world());
    // With missingCounts an empty string is as good as yes, which is how a store without any
    // language flag still ends up with a chosen toggle.
    auto restore = [&](const Ref<Toggle>& t, std::string_view flag, bool missingCounts) {
        std::string v = store.getString(flag);
        if (t && (v == prefs_values::yes || (missingCounts && v.empty()))) t->setIsOn(true, false);
    };
    restore(rus, keys::Ru, false);
    restore(en, keys::en, true);  // a first launch shows English as chosen
    restore(pol, keys::Polski, false);
    restore(ind, keys::Ind, false);
    restore(span, keys::Span, false);
    restore(uk, keys::Ukr, false);
}

void MainMenu::resetStoredChoices() {
    // What a game is started with is chosen afresh each time the menu opens.
    Prefs& store = prefs(world());
    // PlayDiffChap1 relies on this pass. Without it, a difficulty stored as true for an earlier
    // game would stay true beside the newly chosen one.
    for (auto key : keys::difficulties) store.setString(key, prefs_values::flagFalse);
    for (auto key : {keys::hat1, keys::hat2, keys::wand1, keys::wand2, keys::wand3, keys::glasses, keys::shadows,
                     keys::SuperGraphic})
        store.setString(key, prefs_values::flagFalse);
    // The one key in this reset that goes back to true.
    store.setString(keys::audio, prefs_values::flagTrue);
}

void MainMenu::onFrame() {
    updateDecoration();
    if (dropdown) {
        int level = dropdown->value();
        Application& a = app(world());
        // Applied only when it differs from the current level, so the call is not repeated every
        // frame. A value below 0 or from kQualityLevels upwards is ignored.
        if (level >= 0 && level < Application::kQualityLevels && level != a.qualityLevel()) a.setQualityLevel(level, true);
    }
}

void MainMenu::updateDecoration() {
    bool m = active(main), n = active(newG), s = active(sett), st = active(stores);
    // Only a single open panel decides. With main and sett both active the count is 2 and nothing
    // changes; the same holds at 0, when all four are closed.
    int count = int(m) + int(n) + int(s) + int(st);
    if (count != 1) return;  // any other combination leaves the decoration as it is
    if (m || st) setActive(magicC, true);
    else setActive(magicC, false);
}

void MainMenu::showCoins() {
    if (CoinsTxt) CoinsTxt->setText(std::to_string(Coins));
}

void MainMenu::loadingOff() {
    setActive(loading, false);
    setActive(mainmenu, true);
}

void MainMenu::loadingOn() {
    setActive(loading, true);
    setActive(mainmenu, false);
}

void MainMenu::Exit() { app(world()).quit(); }

void MainMenu::shop() { Exit(); }

void MainMenu::audioCheck() {
    if (!audioTogg) return;
    // The music follows the state read back after the flip: a toggle that was on is now off, and
    // the music object goes inactive.
    audioTogg->setIsOn(!audioTogg->isOn());
    setActive(musicMain, audioTogg->isOn());
}

void MainMenu::langCheck() {
    if (!localizationManager) return;
    LocalizationManager& l = *localizationManager;
    // The first toggle found on wins in this order, so en and span both on would store English.
    // With none on, the stored language stays as it was.
    if (on(en)) l.Eng();
    else if (on(rus)) l.Ru();
    else if (on(pol)) l.Zh();
    else if (on(ind)) l.Ind();
    else if (on(uk)) l.Ukr();
    else if (on(span)) l.Span();
}

// Keeps the five difficulties exclusive by comparing each toggle with the chosen one. If chosen is
// null, no present toggle matches and all of them go off.
void MainMenu::chooseDifficulty(Toggle* chosen) {
    for (const Ref<Toggle>* t : {&invPoint, &easy, &nor, &hard, &extre})
        if (*t) (*t)->setIsOn(t->get() == chosen);
}

void MainMenu::inv() { chooseDifficulty(invPoint.get()); }
void MainMenu::eas() { chooseDifficulty(easy.get()); }
void MainMenu::norV() { chooseDifficulty(nor.get()); }
void MainMenu::hardV() { chooseDifficulty(hard.get()); }
void MainMenu::ext() { chooseDifficulty(extre.get()); }

void MainMenu::PlayDiffChap1() {
    Prefs& store = prefs(world());
    // Toggles that are off write nothing: their keys keep the "false" of the menu's start.
    const std::pair<const Ref<Toggle>*, std::string_view> chosen[] = {
        {&superG, keys::SuperGraphic}, {&invPoint, keys::invisibilityPointion},
        {&easy, keys::easy},           {&nor, keys::normal},
        {&hard, keys::hard},           {&extre, keys::extreme},
        {&hat1, keys::hat1},           {&glasses, keys::glasses},
        {&hat2, keys::hat2},           {&wand1, keys::wand1},
        {&wand2, keys::wand2},         {&wand3, keys::wand3},
    };
    for (auto& [toggle, key] : chosen)
        if (on(*toggle)) store.setString(key, prefs_values::flagTrue);
    auto flag = [](bool b) { return b ? prefs_values::flagTrue : prefs_values::flagFalse; };
    // Music, bloodHide and SuperPer are written both ways because the reset at the menu's start
    // does not include them; skipping an off toggle would leave an earlier true in place.
    store.setString(keys::music, flag(on(audioTogg)));
    store.setString(keys::bloodHide, flag(on(bloodHide)));
    store.setString(keys::SuperPer, flag(on(SpTogg)));
    // Without a dropdown the index is stored as 0.
    store.setInt(keys::dropdownQue, dropdown ? dropdown->value() : 0);
    loadingOn();
    setActive(newG, false);
    // The second of delay lets the loading panel show before the scene is replaced.
    invoke(&MainMenu::loadGameLevel, 1.0f);
}

void MainMenu::loadGameLevel() { app(world()).loadScene(std::string("Act1NewHouse")); }

void MainMenu::PlusCoins() {
    // The field is the source for both the store and the label: a balance of 250 becomes 350 in
    // all three.
    Coins += 100;
    prefs(world()).setInt(keys::Coins, Coins);
    showCoins();
}

// The five page operations pass on only a settings name, so changing an address needs no change
// here.
void MainMenu::Yt() { app(world()).openPage(kVideoChannel); }
void MainMenu::tt() { app(world()).openPage(kShortVideos); }
void MainMenu::tw() { app(world()).openPage(kSocial); }
void MainMenu::PrivacyPolicy() { app(world()).openPage(kPrivacyPolicy); }
void MainMenu::MoreGames() { app(world()).openPage(kDeveloperPage); }

// Scenes refer to fields and operations by these strings. A member can be renamed in C++ as long
// as its string stays the same.
void MainMenu::reflect(TypeBuilder<MainMenu>& t) {
    t.field("superG", &MainMenu::superG);
    t.field("invPoint", &MainMenu::invPoint);
    t.field("easy", &MainMenu::easy);
    t.field("nor", &MainMenu::nor);
    t.field("hard", &MainMenu::hard);
    t.field("extre", &MainMenu::extre);
    t.field("audioTogg", &MainMenu::audioTogg);
    t.field("SpTogg", &MainMenu::SpTogg);
    t.field("hat1", &MainMenu::hat1);
    t.field("glasses", &MainMenu::glasses);
    t.field("hat2", &MainMenu::hat2);
    t.field("wand1", &MainMenu::wand1);
    t.field("wand2", &MainMenu::wand2);
    t.field("wand3", &MainMenu::wand3);
    t.field("bloodHide", &MainMenu::bloodHide);
    t.field("musicMain", &MainMenu::musicMain);
    t.field("Coins", &MainMenu::Coins);
    t.field("CoinsTxt", &MainMenu::CoinsTxt);
    t.field("magicC", &MainMenu::magicC);
    t.field("main", &MainMenu::main);
    t.field("newG", &MainMenu::newG);
    t.field("sett", &MainMenu::sett);
    t.field("stores", &MainMenu::stores);
    t.field("dropdown", &MainMenu::dropdown);
    t.field("loading", &MainMenu::loading);
    t.field("mainmenu", &MainMenu::mainmenu);
    t.field("en", &MainMenu::en);
    t.field("uk", &MainMenu::uk);
    t.field("ind", &MainMenu::ind);
    t.field("span", &MainMenu::span);
    t.field("rus", &MainMenu::rus);
    t.field("pol", &MainMenu::pol);
    t.field("localizationManager", &MainMenu::localizationManager);
    t.op("loadingOff", &MainMenu::loadingOff);
    t.op("loadingOn", &MainMenu::loadingOn);
    t.op("Exit", &MainMenu::Exit);
    t.op("shop", &MainMenu::shop);
    t.op("audioCheck", &MainMenu::audioCheck);
    t.op("langCheck", &MainMenu::langCheck);
    t.op("inv", &MainMenu::inv);
    t.op("eas", &MainMenu::eas);
    t.op("norV", &MainMenu::norV);
    t.op("hardV", &MainMenu::hardV);
    t.op("ext", &MainMenu::ext);
    t.op("PlayDiffChap1", &MainMenu::PlayDiffChap1);
    t.op("loadGameLevel", &MainMenu::loadGameLevel);
    t.op("PlusCoins", &MainMenu::PlusCoins);
    t.op("Yt", &MainMenu::Yt);
    t.op("tt", &MainMenu::tt);
    t.op("tw", &MainMenu::tw);
    t.op("PrivacyPolicy", &MainMenu::PrivacyPolicy);
    t.op("MoreGames", &MainMenu::MoreGames);
}

REGISTER_COMPONENT(MainMenu)
