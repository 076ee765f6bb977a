#pragma once
// The lab's volume: when the final-night friend walks in, he turns on the player there.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

class TriggerSleepPlayer : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<TriggerSleepPlayer>& t);
};
