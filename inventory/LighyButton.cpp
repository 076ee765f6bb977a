#include "inventory/LighyButton.h"

#include "interaction/Raycast.h"

using namespace engine;

void LighyButton::BtnOn() {
    world().remove(mainB1.get());
    if (mainB2) mainB2->setActive(true);
    // Set only, never cleared: a second press of a button leaves its switches as they are.
    if (One) Raycast::OneR = true;
    if (Two) Raycast::TwoR = true;
    if (Three) Raycast::ThreeR = true;
    if (Four) Raycast::FourR = true;
    if (Five) Raycast::FiveR = true;
    // A button placed without its reference still reaches the player's own look targeting.
    if (!raycast) raycast = mainCameraRaycast(world());
    if (raycast) raycast->ChangeLight();
}

void LighyButton::reflect(TypeBuilder<LighyButton>& t) {
    t.field("mainB1", &LighyButton::mainB1);
    t.field("mainB2", &LighyButton::mainB2);
    t.field("One", &LighyButton::One);
    t.field("Two", &LighyButton::Two);
    t.field("Three", &LighyButton::Three);
    t.field("Four", &LighyButton::Four);
    t.field("Five", &LighyButton::Five);
    t.field("raycast", &LighyButton::raycast);
    t.op("BtnOn", &LighyButton::BtnOn);
}

REGISTER_COMPONENT(LighyButton)
