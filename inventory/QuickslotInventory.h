#pragma once
// The two on-screen slot buttons: selecting a slot that carries an item marks it with the selected
// sprite and the other with the plain one. Selecting changes nothing else.
#include "inventory/InventoryManager.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <string>
#include <vector>

class QuickslotInventory : public engine::Component {
public:
    engine::Ref<InventoryManager> inventoryManager;
    std::string selectedSprite;
    std::string notSelectedSprite;
    std::vector<engine::Ref<InventorySlot>> inventorySlot;  // two

    void Slot1Select();
    void Slot2Select();

    static void reflect(engine::TypeBuilder<QuickslotInventory>& t);

private:
    void select(size_t chosen);
};
