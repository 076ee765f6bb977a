#pragma once
// One of the player's two slots (slot 0 goes with the right hand, slot 1 with the left). It sits
// on a slot element of the inventory panel, whose image shows the selection sprite.
#include "inventory/ItemScriptableObject.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <vector>

class InventorySlot : public engine::Component {
public:
    ItemRef item;  // null while empty
    int32_t amount = 0;
    bool isEmpty = true;
    engine::Ref<engine::SceneObject> ItemInHand;  // the hand holder found by ChangeItemInHand
    engine::Ref<engine::SceneObject> dropBtn;
    // The right-hand models (first children of every right-hand holder), and the left-hand ones.
    std::vector<engine::Ref<engine::SceneObject>> ItemInHandPrevius;
    std::vector<engine::Ref<engine::SceneObject>> ItemInHandPreviusL;

    // Shows the slot's item in the hand it belongs to, and the slot's drop button.
    void ChangeItemInHand();

    static void reflect(engine::TypeBuilder<InventorySlot>& t);
};

// True when one of the first `count` objects of the list is active: "something is in that hand".
bool anyActive(const std::vector<engine::Ref<engine::SceneObject>>& models, size_t count);
