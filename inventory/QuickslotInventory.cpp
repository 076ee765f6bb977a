/*
 * Handles a press on either slot button by changing sprites. Both operations pass an index to one
 * routine, which checks the chosen slot's item and then repaints the images on the inventory
 * manager's slots.
 */
#include "inventory/QuickslotInventory.h"

#include "platform/ui/Image.h"

using namespace engine;

void QuickslotInventory::select(size_t chosen) {
    // An absent or empty slot ends the call here, so the earlier mark stays where it was.
    if (chosen >= inventorySlot.size() || !inventorySlot[chosen] || !inventorySlot[chosen]->item) return;
    if (!inventoryManager) return;
    auto& slots = inventoryManager->slots;
    // With chosen 1, slot 0 gets the plain sprite and slot 1 the selected one.
    for (size_t i = 0; i < 2 && i < slots.size(); ++i)
        if (slots[i])
            if (auto* image = slots[i]->get<Image>()) image->sprite = i == chosen ? selectedSprite : notSelectedSprite;
}

void QuickslotInventory::Slot1Select() { select(0); }
void QuickslotInventory::Slot2Select() { select(1); }

void QuickslotInventory::reflect(TypeBuilder<QuickslotInventory>& t) {
    t.field("inventoryManager", &QuickslotInventory::inventoryManager);
    t.field("selectedSprite", &QuickslotInventory::selectedSprite);
    t.field("notSelectedSprite", &QuickslotInventory::notSelectedSprite);
    t.field("inventorySlot", &QuickslotInventory::inventorySlot);
    t.op("Slot1Select", &QuickslotInventory::Slot1Select);
    t.op("Slot2Select", &QuickslotInventory::Slot2Select);
}

REGISTER_COMPONENT(QuickslotInventory)
