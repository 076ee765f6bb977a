#pragma once
// The picture of what a slot holds, drawn over the slot button: the held item definition's icon,
// nothing while the slot is empty. Read every frame, so pick-ups, drops and the catch's emptied
// hands all show without anyone telling it.
#include "inventory/InventorySlot.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Image.h"

class SlotIcon : public engine::Component {
public:
    engine::Ref<InventorySlot> slot;

    void onCreate() override;
    void onFrame() override;

    static void reflect(engine::TypeBuilder<SlotIcon>& t);

private:
    engine::Ref<engine::Image> image_;
};
