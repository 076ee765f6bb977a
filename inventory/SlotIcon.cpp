/*
 * Copies the held item's icon into the image on the same object each frame, and disables that
 * image when there is no item or no icon.
 */
#include "inventory/SlotIcon.h"

#include "inventory/ItemScriptableObject.h"

using namespace engine;

void SlotIcon::onCreate() { image_ = get<Image>(); }

void SlotIcon::onFrame() {
    Image* image = image_.get();
    if (!image) return;
    const ItemScriptableObject* item = slot ? slot->item.get() : nullptr;
    bool shows = item && !item->icon.empty();
    image->setEnabled(shows);
    if (shows) image->sprite = item->icon;
}

void SlotIcon::reflect(TypeBuilder<SlotIcon>& t) { t.field("slot", &SlotIcon::slot); }

REGISTER_COMPONENT(SlotIcon)
