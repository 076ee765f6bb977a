#pragma once
// One offer of the menu's shop: its buy button spends the menu's coins on a cosmetic and offers
// the cosmetic's wear toggle from then on. Ownership is stored under the offer's own key at once,
// so a purchase survives the next launch; an offer already owned removes itself when it first runs.
#include "menus/MainMenu.h"

#include <string>

class BuyScript : public engine::Component {
public:
    engine::Ref<MainMenu> mainMenu;
    engine::Ref<engine::SceneObject> toggleItem;  // the wear toggle, inactive until owned
    std::string buyID;                            // the store key of the purchase
    int price = 0;
    engine::Ref<engine::SceneObject> pricegameobject;
    engine::Ref<engine::SceneObject> nomoney;  // the not-enough-coins notice
    engine::Ref<engine::SceneObject> friend_;  // hidden while the notice shows

    void onStart() override;
    void BuyEvent();

    static void reflect(engine::TypeBuilder<BuyScript>& t);

private:
    void becomeOwned();
};
