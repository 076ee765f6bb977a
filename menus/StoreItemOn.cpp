/*
 * Decides once, when the object starts, whether it stays active, from text flags in the stored
 * preferences; a flag that changes later is not read again here.
 */
#include "menus/StoreItemOn.h"

#include "game/PrefsKeys.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefsSystem.h"

using namespace engine;

void StoreItemOn::onStart() {
    const Prefs& store = prefs(world());
    if (!isDef && store.getString(key) == prefs_values::flagFalse) object().setActive(false);
    if (isDef)
        for (auto wand : {prefs_keys::wand1, prefs_keys::wand2, prefs_keys::wand3})
            if (store.getString(wand) == prefs_values::flagTrue) {
                // One worn wand settles it, so the rest are not read.
                object().setActive(false);
                break;
            }
}

void StoreItemOn::reflect(TypeBuilder<StoreItemOn>& t) {
    t.field("key", &StoreItemOn::key);
    t.field("isDef", &StoreItemOn::isDef);
}

REGISTER_COMPONENT(StoreItemOn)
