/*
 * Ends a dig: the player gets the controls back and the friend may move again, then the mound
 * disappears and its item is spawned. The object itself stays in the world, merely switched off.
 */
#include "inventory/Dirt.h"

#include "platform/physics/Collider.h"
#include "platform/visual/MeshRenderer.h"

using namespace engine;

void Dirt::complete() {
    setFriendStopped(false);
    setControlsShown(true);
    setFill(0);
    isEnteract = false;
    // A mesh collider is preferred; any other collider is the fallback.
    Collider* shape = get<MeshCollider>();
    if (!shape) shape = get<Collider>();
    if (shape) shape->setEnabled(false);
    if (auto* renderer = get<MeshRenderer>()) renderer->setEnabled(false);
    object().setTag("Untagged");
    if (imageWait) imageWait->object().setActive(false);
    // Needs the flag, the template and the spawn point together. The spawn point gives the
    // position only, as the item starts unrotated.
    if (isItemOutsite && itemInDirtPrefab && itemInDirtSPAWNPOINT)
        world().instantiate(*itemInDirtPrefab, itemInDirtSPAWNPOINT->transform().position(), quat::identity);
}

void Dirt::reflect(TypeBuilder<Dirt>& t) {
    t.field("itemInDirtPrefab", &Dirt::itemInDirtPrefab);
    t.field("itemInDirtSPAWNPOINT", &Dirt::itemInDirtSPAWNPOINT);
    reflectFields(t);
    t.field("isItemOutsite", &Dirt::isItemOutsite);
}

REGISTER_COMPONENT(Dirt)
