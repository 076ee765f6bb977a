/*
 * Sells one item for coins held by the menu. At start a stored flag decides whether the offer is
 * already settled; otherwise a button press checks the balance, stores the flag and the reduced
 * balance, and removes the offer.
 */
#include "menus/BuyScript.h"

#include "game/PrefsKeys.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"

using namespace engine;

void BuyScript::onStart() {
    if (!buyID.empty() && prefs(world()).getString(buyID) == prefs_values::flagTrue) becomeOwned();
}

void BuyScript::BuyEvent() {
    // An offer without a key would sell something that no later launch remembers: it sells nothing.
    if (!mainMenu || buyID.empty()) return;
    MainMenu& menu = *mainMenu;
    // A price equal to the balance is accepted: 100 coins buy an offer at 100 and leave 0.
    if (menu.Coins < price) {
        if (nomoney) nomoney->setActive(true);
        if (friend_) friend_->setActive(false);
        return;
    }
    Prefs& store = prefs(world());
    if (toggleItem) toggleItem->setActive(true);
    store.setString(buyID, prefs_values::flagTrue);
    // The menu's count changes first, because the label and the stored balance are both taken from
    // it.
    menu.Coins -= price;
    menu.showCoins();
    store.setInt(prefs_keys::Coins, menu.Coins);
    if (pricegameobject) world().remove(pricegameobject.get());
    world().remove(&object());
}

void BuyScript::becomeOwned() {
    if (toggleItem) toggleItem->setActive(true);
    if (pricegameobject) world().remove(pricegameobject.get());
    world().remove(&object());
}

void BuyScript::reflect(TypeBuilder<BuyScript>& t) {
    t.field("mainMenu", &BuyScript::mainMenu);
    t.field("toggleItem", &BuyScript::toggleItem);
    t.field("buyID", &BuyScript::buyID);
    t.field("price", &BuyScript::price);
    t.field("pricegameobject", &BuyScript::pricegameobject);
    t.field("nomoney", &BuyScript::nomoney);
    t.field("friend", &BuyScript::friend_);  // "friend" is a keyword in C++; scene files use the plain name
    t.op("BuyEvent", &BuyScript::BuyEvent);
}

REGISTER_COMPONENT(BuyScript)
