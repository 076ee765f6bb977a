/*
 * Checks the main menu, the shop offers and the shop models against the preference store they
 * share. The Menu fixture builds a complete menu over a prepared store; tests then run a frame so
 * that the menu starts, act through its methods and compare toggles, panels, labels and stored
 * values. Choices travel from toggles to the store when play is pressed, and the game scene is
 * requested a second later. An offer spends coins through the menu and stores ownership under its
 * own key. StoreItemOn is checked alone, in a bare world with the item flags already stored.
 */
#include "menus/BuyScript.h"
#include "menus/MainMenu.h"
#include "menus/StoreItemOn.h"

#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace engine;

namespace {

using Stored = std::map<std::string, std::string>;

// The menu with every toggle, panel and label it names, built after the store holds `stored`.
struct Menu {
    World world{1};
    MainMenu* menu = nullptr;
    Label* coins = nullptr;
    Dropdown* quality = nullptr;
    SceneObject *loading, *root, *main, *newG, *sett, *stores, *magicC, *music;

    // Creates a toggle on an object of its own. The state given here is the one the menu finds
    // when it starts.
    Toggle* toggle(const char* name, bool on = false) {
        auto* t = world.createObject(name)->add<Toggle>();
        t->setIsOn(on, false);
        return t;
    }

    // A negative balance leaves "Coins" unwritten, which is how the first launch is set up.
    // Passing 0 is different: it stores a real balance of zero.
    explicit Menu(const Stored& stored = {}, int coinBalance = -1) {
        for (auto& [k, v] : stored) prefs(world).setString(k, v);
        if (coinBalance >= 0) prefs(world).setInt("Coins", coinBalance);
        // Holds back creation until the constructor ends. The menu is added first and its toggles,
        // labels and panels come later, so without the batch it could start with references still
        // empty.
        auto batch = world.deferCreation();
        menu = world.createObject("Menu")->add<MainMenu>();
        MainMenu& m = *menu;
        m.superG = toggle("superG");
        m.invPoint = toggle("invPoint");
        m.easy = toggle("easy");
        // Normal difficulty and audio are the two toggles that begin switched on; tests that need
        // "no choice" have to switch normal off themselves.
        m.nor = toggle("nor", true);
        m.hard = toggle("hard");
        m.extre = toggle("extre");
        m.audioTogg = toggle("audio", true);
        m.SpTogg = toggle("SpTogg");
        m.bloodHide = toggle("bloodHide");
        m.hat1 = toggle("hat1");
        m.glasses = toggle("glasses");
        m.hat2 = toggle("hat2");
        m.wand1 = toggle("wand1");
        m.wand2 = toggle("wand2");
        m.wand3 = toggle("wand3");
        m.en = toggle("en");
        m.rus = toggle("rus");
        m.pol = toggle("pol");
        m.ind = toggle("ind");
        m.uk = toggle("uk");
        m.span = toggle("span");
        m.localizationManager = world.createObject("Languages")->add<LocalizationManager>();
        music = world.createObject("Music");
        m.musicMain = music;
        coins = world.createObject("Coins")->add<Label>();
        m.CoinsTxt = coins;
        quality = world.createObject("Quality")->add<Dropdown>();
        // Six entries, so the valid indexes are 0 to 5. The list starts at 3, which lets a test
        // see a change to 1 reach the application.
        quality->options = {"0", "1", "2", "3", "4", "5"};
        quality->setValue(3, false);
        m.dropdown = quality;
        loading = world.createObject("Loading");
        root = world.createObject("Root");
        // The whole menu hangs under this root and stays hidden while the loading panel shows. A
        // panel can therefore be active by itself and still not be visible in the scene.
        root->setActive(false);
        main = world.createObject("Main", root);
        newG = world.createObject("NewGame", root);
        sett = world.createObject("Settings", root);
        stores = world.createObject("Shop", root);
        // Leaves the main panel as the one open panel; the decoration magicC is no panel and stays
        // active.
        for (auto* p : {newG, sett, stores}) p->setActive(false);
        magicC = world.createObject("MagicC", root);
        m.loading = loading;
        m.mainmenu = root;
        m.main = main;
        m.newG = newG;
        m.sett = sett;
        m.stores = stores;
        m.magicC = magicC;
    }
    Prefs& store() { return prefs(world); }
    Application& application() { return app(world); }
};

// Keys that a first launch sets to "false". "audio" is not among them because it is set to "true"
// instead.
const char* const kResetToFalse[] = {"easy", "normal", "hard", "extreme", "invisibilityPointion", "hat1", "hat2",
                                     "wand1", "wand2", "wand3", "glasses", "shadows", "SuperGraphic"};

}  // namespace

TEST(MainMenu, AFirstLaunchShowsTheLoadingPanelForTwoSecondsThenTheMainPanelWithNoCoins) {
    // The three values are the opposite of what a first launch leaves behind, so the checks below
    // prove that old values are overwritten and not merely absent.
    Menu m({{"hard", "true"}, {"hat1", "true"}, {"audio", "false"}});
    m.world.runFrames(1);
    EXPECT_TRUE(m.menu->en->isOn());
    for (auto* t : {&m.menu->rus, &m.menu->pol, &m.menu->ind, &m.menu->uk, &m.menu->span}) EXPECT_FALSE((*t)->isOn());
    for (const char* key : kResetToFalse) EXPECT_EQ(m.store().getString(key), "false") << key;
    EXPECT_EQ(m.store().getString("audio"), "true");
    EXPECT_EQ(m.coins->text, "0");
    EXPECT_EQ(m.store().getString("Language"), "") << "restoring the toggles stores no language";

    // The two runs fall on either side of the two-second mark: at about 1.9 s the loading panel
    // still shows, at about 2.1 s the main panel has replaced it.
    m.world.runGameSeconds(1.9f);
    EXPECT_TRUE(m.loading->activeSelf());
    EXPECT_FALSE(m.root->activeSelf());
    m.world.runGameSeconds(0.2f);
    EXPECT_FALSE(m.loading->activeSelf());
    EXPECT_TRUE(m.root->activeInScene());
    EXPECT_TRUE(m.magicC->activeSelf()) << "the decoration stays over the main panel";
}

TEST(MainMenu, TheStoredLanguageFlagsSwitchTheirTogglesOn) {
    struct Case {
        Stored stored;
        // Points to the toggle that must be on. Null marks the row where the stored value is not
        // accepted and the Russian toggle must stay off.
        Ref<Toggle> MainMenu::*on;
        bool englishToo;
    };
    for (const Case& c : {Case{{{"en", "no"}, {"Span", "yes"}}, &MainMenu::span, false},
                          Case{{{"en", "no"}, {"Ukr", "yes"}}, &MainMenu::uk, false},
                          Case{{{"Polski", "yes"}}, &MainMenu::pol, true},  // a missing "en" counts as chosen
                          Case{{{"en", "no"}, {"Ru", "YES"}}, nullptr, false}}) {
        // The flags have to be in the store before the menu is built, since the toggles are
        // restored from them when it starts.
        Menu m(c.stored);
        m.world.runFrames(1);
        if (c.on) {
            EXPECT_TRUE((m.menu->*c.on)->isOn());
        } else {
            EXPECT_FALSE(m.menu->rus->isOn()) << "only an exact \"yes\" chooses";
        }
        EXPECT_EQ(m.menu->en->isOn(), c.englishToo);
    }
}

TEST(MainMenu, PlayStoresEveryChoiceAndLoadsTheGameSceneOneSecondLater) {
    Menu m({}, 0);
    m.world.runFrames(1);
    // These calls put the choices on the toggles; PlayDiffChap1 below then turns the toggles into
    // stored strings. hardV also switches off normal, which was on at the start, and that is why
    // "normal" is expected to be "false".
    m.menu->hardV();
    m.menu->hat1->setIsOn(true);
    m.menu->wand2->setIsOn(true);
    m.menu->superG->setIsOn(true);
    m.menu->bloodHide->setIsOn(true);
    m.menu->audioCheck();  // music off
    m.quality->setValue(1);
    // The dropdown value reaches the application during a frame, before play is pressed.
    m.world.runFrames(1);
    EXPECT_EQ(m.application().qualityLevel(), 1) << "the quality list applies while the menu runs";

    m.menu->PlayDiffChap1();
    // Unchosen items are written as "false" instead of being left out. The game side depends on
    // that: a StoreItemOn model whose flag is missing is shown.
    const Stored want = {{"hard", "true"},     {"easy", "false"},    {"normal", "false"}, {"extreme", "false"},
                         {"invisibilityPointion", "false"},         {"hat1", "true"},    {"wand2", "true"},
                         {"hat2", "false"},    {"glasses", "false"}, {"wand1", "false"}, {"wand3", "false"},
                         {"SuperGraphic", "true"}, {"music", "false"}, {"bloodHide", "true"}, {"SuperPer", "false"}};
    for (auto& [k, v] : want) EXPECT_EQ(m.store().getString(k), v) << k;
    // The quality index is stored as an integer, so it is checked apart from the string flags.
    EXPECT_EQ(m.store().getInt("dropdownQue"), 1);
    EXPECT_TRUE(m.loading->activeSelf());
    EXPECT_FALSE(m.root->activeSelf());
    EXPECT_FALSE(m.newG->activeSelf());

    // Brackets the one-second delay: after 0.9 s no scene has been requested, after 1.1 s the
    // request is there.
    m.world.runGameSeconds(0.9f);
    EXPECT_EQ(m.application().lastSceneNameRequest(), "");
    m.world.runGameSeconds(0.2f);
    EXPECT_EQ(m.application().lastSceneNameRequest(), "Act1NewHouse");
}

TEST(MainMenu, EachDifficultyChoiceLeavesOnlyItsToggleOnAndNoChoiceStoresNoDifficulty) {
    struct Case {
        void (MainMenu::*choose)();
        Ref<Toggle> MainMenu::*toggle;
        const char* key;
    };
    // Ties each choosing method to its toggle and to its stored key. The names differ between the
    // three, for example norV, nor and "normal".
    const Case cases[] = {{&MainMenu::eas, &MainMenu::easy, "easy"},
                          {&MainMenu::norV, &MainMenu::nor, "normal"},
                          {&MainMenu::hardV, &MainMenu::hard, "hard"},
                          {&MainMenu::ext, &MainMenu::extre, "extreme"},
                          {&MainMenu::inv, &MainMenu::invPoint, "invisibilityPointion"}};
    for (const Case& c : cases) {
        Menu m;
        m.world.runFrames(1);
        (m.menu->*c.choose)();
        // Comparing addresses tells whether both loops stand on the same row, so one toggle is
        // expected on and the other four off.
        for (const Case& other : cases) EXPECT_EQ((m.menu->*other.toggle)->isOn(), &other == &c) << c.key;
        m.menu->PlayDiffChap1();
        for (const Case& other : cases)
            EXPECT_EQ(m.store().getString(other.key), &other == &c ? "true" : "false") << c.key;
    }
    Menu none;
    none.world.runFrames(1);
    // Normal is on from the start, so it has to be cleared by hand to reach a state without a
    // difficulty. Play then stores "false" under all five keys.
    none.menu->nor->setIsOn(false);
    none.menu->PlayDiffChap1();
    for (const Case& c : cases) EXPECT_EQ(none.store().getString(c.key), "false");
}

TEST(MainMenu, TheLanguageCheckCallsTheFirstToggleThatIsOnInItsOrder) {
    Menu m;
    m.world.runFrames(1);
    // English is on because no "en" flag was stored. It is cleared first, otherwise it could be
    // the toggle the check finds.
    m.menu->en->setIsOn(false);
    m.menu->langCheck();
    EXPECT_EQ(m.store().getString("Language"), "") << "no toggle on: nothing stored";
    // Spanish is switched on before Polish to show that the order of the check decides, not the
    // order of the clicks. Polish wins, and its language button also writes "no" to the Spanish
    // flag.
    m.menu->span->setIsOn(true);
    m.menu->pol->setIsOn(true);
    m.menu->langCheck();
    EXPECT_EQ(m.store().getString("Language"), "Polski");
    EXPECT_EQ(m.store().getString("Span"), "no");
}

TEST(MainMenu, MusicTheDecorationCoinsPagesAndQuit) {
    Menu m({}, 40);
    m.world.runFrames(1);
    EXPECT_EQ(m.coins->text, "40");
    // audioCheck flips the current state, so two calls bring the music back. The music object's
    // activity follows the toggle.
    m.menu->audioCheck();
    EXPECT_FALSE(m.menu->audioTogg->isOn());
    EXPECT_FALSE(m.music->activeSelf());
    m.menu->audioCheck();
    EXPECT_TRUE(m.music->activeSelf());

    // Ends the loading phase directly instead of waiting two seconds, so the panels can be
    // switched by hand.
    m.menu->loadingOff();
    m.main->setActive(false);
    // From here the decoration goes through three states: new-game alone hides it, new-game with
    // the shop changes nothing, and the shop alone shows it again. The middle step keeps the
    // previous state because no single panel is open.
    m.newG->setActive(true);
    m.world.runFrames(1);
    EXPECT_FALSE(m.magicC->activeSelf()) << "hidden over the new-game panel";
    m.stores->setActive(true);
    m.world.runFrames(1);
    EXPECT_FALSE(m.magicC->activeSelf()) << "two panels at once leave it as it was";
    m.newG->setActive(false);
    m.world.runFrames(1);
    EXPECT_TRUE(m.magicC->activeSelf()) << "shown over the shop";

    // Adds 100 to the 40 coins; the label and the store must both move to 140.
    m.menu->PlusCoins();
    EXPECT_EQ(m.coins->text, "140");
    EXPECT_EQ(m.store().getInt("Coins"), 140);

    // Pages are found by key, so the opening methods need no addresses of their own. Each key gets
    // a different address, and the order of the opened list then shows which key each method used:
    // Yt takes "videoChannel", tt "shortVideos" and tw "social".
    m.application().setPages({{"videoChannel", "https://example.org/v"}, {"shortVideos", "https://example.org/s"},
                              {"social", "https://example.org/c"}, {"privacyPolicy", "https://example.org/p"},
                              {"developerPage", "https://example.org/d"}});
    m.menu->Yt();
    m.menu->tt();
    m.menu->tw();
    m.menu->PrivacyPolicy();
    m.menu->MoreGames();
    EXPECT_EQ(m.application().openedPages(),
              (std::vector<std::string>{"https://example.org/v", "https://example.org/s", "https://example.org/c",
                                        "https://example.org/p", "https://example.org/d"}));
    EXPECT_FALSE(m.application().quitRequested());
    m.menu->Exit();
    EXPECT_TRUE(m.application().quitRequested());
}

namespace {

// One shop offer: its buy button with the price tag, the wear toggle, the notice and what it hides.
struct Offer {
    BuyScript* buy;
    // Held as Ref because a sale, or earlier ownership, destroys both objects; gone() can then
    // still ask about them. The plain pointers below belong to objects that outlive the sale.
    Ref<SceneObject> button, price;
    SceneObject *wear, *notice, *grid;

    // The batch lets the offer start with its key, price and references complete, which matters
    // because ownership is looked up at the start.
    Offer(Menu& m, int price_, const char* key = "ownedHat1") {
        auto batch = m.world.deferCreation();
        grid = m.world.createObject("Offers");
        button = m.world.createObject("Buy", grid);
        price = m.world.createObject("Price", grid);
        wear = m.world.createObject("Wear", grid);
        wear->setActive(false);
        notice = m.world.createObject("NoMoney");
        notice->setActive(false);
        buy = button->add<BuyScript>();
        buy->mainMenu = m.menu;
        buy->toggleItem = wear;
        buy->buyID = key;
        buy->price = price_;
        buy->pricegameobject = price;
        buy->nomoney = notice;
        // The same object is the parent of the button, price and wear toggle and also the one
        // hidden when coins are short, so a failed purchase hides the whole offer.
        buy->friend_ = grid;
    }
    bool gone() const { return !button && !price; }
};

}  // namespace

TEST(BuyScript, APurchaseSpendsTheCoinsStoresOwnershipAndOffersTheWearToggle) {
    struct Case {
        int balance, price;
        bool bought;
    };
    // The rows sit around the limit: a balance equal to the price buys and leaves 0, while 299
    // against 300 is refused and stays 299.
    for (Case c : {Case{500, 300, true}, Case{300, 300, true}, Case{100, 300, false}, Case{299, 300, false}}) {
        Menu m({}, c.balance);
        Offer o(m, c.price);
        m.world.runFrames(1);
        o.buy->BuyEvent();
        // Gives the destroyed button and price a frame to disappear before gone() is asked.
        m.world.runFrames(1);
        int left = c.bought ? c.balance - c.price : c.balance;
        EXPECT_EQ(m.menu->Coins, left) << c.balance;
        EXPECT_EQ(m.store().getInt("Coins"), left);
        EXPECT_EQ(m.coins->text, std::to_string(left));
        // After a refusal nothing is written under the key, so it reads as an empty string and not
        // as "false".
        EXPECT_EQ(m.store().getString("ownedHat1"), c.bought ? "true" : "");
        EXPECT_EQ(o.wear->activeSelf(), c.bought);
        EXPECT_EQ(o.gone(), c.bought);
        EXPECT_EQ(o.notice->activeSelf(), !c.bought) << "the notice shows only when short";
        EXPECT_EQ(o.grid->activeSelf(), c.bought);
    }
}

// BuyEvent is not called here and 50 coins would not cover 300, so the stored ownership alone must
// remove the offer and show the toggle, without touching the balance.
TEST(BuyScript, AnOwnedOfferRemovesItselfAndShowsItsToggleWhenTheMenuOpens) {
    Menu m({{"ownedHat1", "true"}}, 50);
    Offer o(m, 300);
    m.world.runFrames(1);
    EXPECT_TRUE(o.wear->activeSelf());
    EXPECT_TRUE(o.gone());
    EXPECT_EQ(m.menu->Coins, 50);

    Menu notOwned({{"ownedHat1", "True"}}, 50);
    Offer n(notOwned, 300);
    notOwned.world.runFrames(1);
    EXPECT_FALSE(n.wear->activeSelf()) << "only an exact \"true\" is owned";
}

TEST(BuyScript, AnOfferWithoutAKeySellsNothing) {
    Menu m({}, 500);
    // The 500 coins would cover the price of 300, so an unchanged balance means the sale was
    // refused for another reason than money.
    Offer o(m, 300, "");
    m.world.runFrames(1);
    o.buy->BuyEvent();
    EXPECT_EQ(m.menu->Coins, 500);
    EXPECT_FALSE(o.wear->activeSelf());
}

// There are two modes. An ordinary model looks at its own key and hides on exactly "false"; the
// default wand looks at "wand1" to "wand3" and hides as soon as one of them is exactly "true".
// With a value such as "False" or "True" the model therefore stays visible in either mode.
TEST(StoreItemOn, AModelHidesOnlyWhenItsFlagIsFalseAndTheDefaultWandGivesWayToAnyOther) {
    struct Case {
        Stored stored;
        const char* key;
        bool isDef;
        bool shown;
    };
    const Case cases[] = {
        {{{"hat1", "false"}}, "hat1", false, false},
        {{{"hat1", "true"}}, "hat1", false, true},
        {{}, "hat1", false, true},  // a scene started without the menu shows it
        {{{"hat1", "False"}}, "hat1", false, true},
        {{}, "", true, true},
        {{{"wand1", "false"}, {"wand2", "false"}, {"wand3", "false"}}, "", true, true},
        {{{"wand2", "true"}}, "", true, false},
        {{{"wand3", "true"}}, "", true, false},
        {{{"wand1", "True"}}, "", true, true},
    };
    for (const Case& c : cases) {
        World w{1};
        for (auto& [k, v] : c.stored) prefs(w).setString(k, v);
        SceneObject* model = w.createObject("Model");
        auto* s = model->add<StoreItemOn>();
        s->key = c.key;
        s->isDef = c.isDef;
        w.runFrames(1);
        EXPECT_EQ(model->activeSelf(), c.shown) << c.key << (c.isDef ? " (default wand)" : "");
    }
}
