#include "inventory/KastrulaScript.h"

#include "inventory/Item.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace {

// Shows the first of the two models that is still hidden; a third one shows nothing more.
void showNext(const Ref<SceneObject>& first, const Ref<SceneObject>& second) {
    if (first && !first->activeSelf())
        first->setActive(true);
    else if (second && !second->activeSelf())
        second->setActive(true);
}

}  // namespace

void KastrulaScript::onTriggerEnter(Collider& other) {
    SceneObject& o = other.object();
    if (!o.compareTag("Item")) return;
    Item* worldItem = o.get<Item>();
    if (!worldItem || !worldItem->item) return;
    const ItemRef& kind = worldItem->item;
    if (kind == apple)
        showNext(apple1, apple2);
    else if (kind == banana) {
        if (bananaa) bananaa->setActive(true);
    } else if (kind == kar)
        showNext(cherry1, cherry2);
    else
        return;
    // Only the shape goes: the item drops out of the scene with its body and can no longer be
    // targeted, picked up or caught by the missing-items volume.
    world().remove(&other);
}

void KastrulaScript::reflect(TypeBuilder<KastrulaScript>& t) {
    t.field("apple", &KastrulaScript::apple);
    t.field("banana", &KastrulaScript::banana);
    t.field("kar", &KastrulaScript::kar);
    t.field("apple1", &KastrulaScript::apple1);
    t.field("apple2", &KastrulaScript::apple2);
    t.field("bananaa", &KastrulaScript::bananaa);
    t.field("cherry1", &KastrulaScript::cherry1);
    t.field("cherry2", &KastrulaScript::cherry2);
}

REGISTER_COMPONENT(KastrulaScript)
