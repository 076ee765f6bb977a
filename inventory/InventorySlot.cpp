#include "inventory/InventorySlot.h"

using namespace engine;

bool anyActive(const std::vector<Ref<SceneObject>>& models, size_t count) {
    for (size_t i = 0; i < models.size() && i < count; ++i)
        if (models[i] && models[i]->activeSelf()) return true;
    return false;
}

void InventorySlot::ChangeItemInHand() {
    if (!item) return;
    // Eleven right-hand models are tested here, twelve by the pick-up: the lists of the scene are
    // what keep the two in step.
    const std::string& name = anyActive(ItemInHandPrevius, 11) ? item->nameInHandL : item->nameInHand;
    ItemInHand = world().findByName(name);
    if (!ItemInHand) {
        if (dropBtn) dropBtn->setActive(false);
        return;
    }
    if (dropBtn) dropBtn->setActive(true);
    if (SceneObject* model = ItemInHand->child(0)) model->setActive(true);
}

void InventorySlot::reflect(TypeBuilder<InventorySlot>& t) {
    t.field("item", &InventorySlot::item);
    t.field("amount", &InventorySlot::amount);
    t.field("isEmpty", &InventorySlot::isEmpty);
    t.field("ItemInHand", &InventorySlot::ItemInHand);
    t.field("dropBtn", &InventorySlot::dropBtn);
    t.field("ItemInHandPrevius", &InventorySlot::ItemInHandPrevius);
    t.field("ItemInHandPreviusL", &InventorySlot::ItemInHandPreviusL);
    t.op("ChangeItemInHand", &InventorySlot::ChangeItemInHand);
}

REGISTER_COMPONENT(InventorySlot)
