#pragma once
// The strength potion (tagged "Stre"): drinking it takes a few seconds and then shows the strength
// icon, which the final confrontation reads to choose the ending.
#include "inventory/TimedAction.h"

class MagicPotionScript : public TimedAction {
public:
    engine::Ref<engine::SceneObject> strenicon;

    static void reflect(engine::TypeBuilder<MagicPotionScript>& t);

protected:
    void complete() override;
};
