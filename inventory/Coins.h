#pragma once
// A magic coin lying in the level (tagged "Coins"). Each one placed is present with probability
// one half; taking one adds its value to the coin count that the look targeting stores.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class Raycast;

class Coins : public engine::Component {
public:
    int32_t toPlusCoins = 1;
    engine::Ref<Raycast> raycast;  // at creation: the one on the main camera

    void onCreate() override;

    void onEnteract();

    static void reflect(engine::TypeBuilder<Coins>& t);
};
