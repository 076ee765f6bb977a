#include "inventory/Coins.h"

#include "interaction/Raycast.h"

using namespace engine;

void Coins::onCreate() {
    if (world().random().range(0, 2) == 0) world().remove(&object());
    raycast = mainCameraRaycast(world());
}

void Coins::onEnteract() {
    // Taken once: a second use in the same frame finds the coin on its way out.
    if (object().isRemovalPending()) return;
    if (raycast) raycast->Coins += toPlusCoins;
    world().remove(&object());
}

void Coins::reflect(TypeBuilder<Coins>& t) {
    t.field("toPlusCoins", &Coins::toPlusCoins);
    t.field("raycast", &Coins::raycast);
    t.op("onEnteract", &Coins::onEnteract);
}

REGISTER_COMPONENT(Coins)
