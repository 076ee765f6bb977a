#pragma once
// The player's inventory: two slots, filled by picking up and emptied by dropping. It lives on the
// player object, whose children include the camera with the look targeting (Raycast).
#include "inventory/InventorySlot.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <vector>

class InventoryManager : public engine::Component {
public:
    engine::Ref<engine::SceneObject> inventoryPanel;  // its children are the slot elements
    // Index 0 is the right-hand slot, 1 the left-hand slot; built once, when the inventory is created.
    std::vector<engine::Ref<InventorySlot>> slots;
    engine::Ref<InventorySlot> oldSlot;  // the slot of the last drop
    engine::TemplateRef SpawnItem;       // the template of the last dropped item
    engine::Ref<engine::SceneObject> spawnPoint;

    void onCreate() override;

    // Into the first empty slot; with both full nothing changes.
    void AddItem(ItemRef _item, int _amount);
    // Adds the world item that the look targeting holds (it may be removed at the end of the frame
    // but is still readable now).
    void PickUpItem();
    // Hides the hand models of that hand, throws a fresh copy of the item's template from the
    // spawn point and empties the slot. whatsSlot is 0 or 1.
    void Drop(int whatsSlot);

    static void reflect(engine::TypeBuilder<InventoryManager>& t);
};
