/*
 * Moves items between the world and the slots. The slot list is gathered from the panel's children
 * at creation. A pick-up then puts the definition and amount of the targeted world item into the
 * first empty slot, and a drop hides the hand models, spawns a copy from the definition's template
 * and clears the slot.
 */
#include "inventory/InventoryManager.h"

#include "interaction/Raycast.h"
#include "inventory/Item.h"

using namespace engine;

void InventoryManager::onCreate() {
    if (!inventoryPanel) return;
    // Children without an InventorySlot are skipped, so the index given to Drop counts slots, not
    // panel children. The order of the children decides which slot is 0.
    for (size_t i = 0; i < inventoryPanel->childCount(); ++i)
        if (auto* slot = inventoryPanel->child(i)->get<InventorySlot>()) slots.emplace_back(slot);
}

void InventoryManager::AddItem(ItemRef _item, int _amount) {
    for (auto& ref : slots) {
        InventorySlot* slot = ref.get();
        // The flag decides, not a null item, so isEmpty must change together with item. With slot
        // 0 taken and slot 1 empty, the item lands in slot 1.
        if (!slot || !slot->isEmpty) continue;
        slot->item = std::move(_item);
        slot->amount = _amount;
        slot->isEmpty = false;
        return;
    }
}

void InventoryManager::PickUpItem() {
    auto* raycast = object().getInChildren<Raycast>();
    if (!raycast || !raycast->pickupItem) return;
    auto* worldItem = raycast->pickupItem->get<Item>();
    if (!worldItem) return;
    AddItem(worldItem->item, worldItem->amount);
}

void InventoryManager::Drop(int whatsSlot) {
    if (whatsSlot < 0 || size_t(whatsSlot) >= slots.size()) return;
    oldSlot = slots[size_t(whatsSlot)];
    InventorySlot* slot = oldSlot.get();
    if (!slot || !slot->item) return;
    // A drop from the left slot hides only left-hand models and one from the right only right-hand
    // ones: that is what keeps slot 0 with the right hand.
    for (auto& model : whatsSlot == 1 ? slot->ItemInHandPreviusL : slot->ItemInHandPrevius)
        if (model) model->setActive(false);
    // Read before the item is cleared below, because the template comes from its definition.
    SpawnItem = slot->item->itemPrefab();
    if (SpawnItem && spawnPoint) world().instantiate(*SpawnItem, spawnPoint->transform().position(), quat::identity);
    slot->item = nullptr;
    slot->ItemInHand = nullptr;
    slot->amount = 0;
    slot->isEmpty = true;
    // An empty slot has nothing left to drop.
    if (slot->dropBtn) slot->dropBtn->setActive(false);
}

void InventoryManager::reflect(TypeBuilder<InventoryManager>& t) {
    t.field("inventoryPanel", &InventoryManager::inventoryPanel);
    t.field("slots", &InventoryManager::slots);
    t.field("oldSlot", &InventoryManager::oldSlot);
    t.field("SpawnItem", &InventoryManager::SpawnItem);
    t.field("spawnPoint", &InventoryManager::spawnPoint);
    t.op("PickUpItem", &InventoryManager::PickUpItem);
    t.op("Drop", &InventoryManager::Drop);
}

REGISTER_COMPONENT(InventoryManager)
