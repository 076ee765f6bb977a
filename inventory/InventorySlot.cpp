#include "inventory/InventorySlot.h"

using namespace engine;

bool anyActive(const std::vector<Ref<SceneObject>>& models, size_t count) {
    for (size_t i = 0; i < models.size() && i < count; ++i)
        if (models[i] && models[i]->activeSelf()) return true;
    return false;
}

namespace {

bool showsIn(SceneObject* holder) {
    SceneObject* model = holder ? holder->child(0) : nullptr;
    return model && model->activeSelf();
}

}  // namespace

void InventorySlot::ChangeItemInHand() {
    if (!item) return;
    // The pick-up has already put the item in its hand. Choosing by "is a right-hand model shown"
    // would then find this very item in the right hand and show a second copy in the left, which
    // a drop of slot 0 (right-hand models only) leaves behind.
    SceneObject* right = world().findByName(item->nameInHand);
    SceneObject* left = world().findByName(item->nameInHandL);
    if (showsIn(right) || showsIn(left)) {
        ItemInHand = showsIn(right) ? right : left;
        if (dropBtn) dropBtn->setActive(true);
        return;
    }
    // Eleven right-hand models are tested here, twelve by the pick-up: the lists of the scene are
    // what keep the two in step.
    ItemInHand = anyActive(ItemInHandPrevius, 11) ? left : right;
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
