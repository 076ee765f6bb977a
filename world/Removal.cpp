/*
 * Removes the component's own object from the world, on a test made at creation or start, or on a
 * call. The preference checks run once and then do nothing more, so an option changed later has no
 * effect on an object already in the level.
 */
#include "world/Removal.h"

#include "game/DifficultyMode.h"
#include "game/PrefsKeys.h"

#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"

using namespace engine;

void Destroy::onStart() {
    // With `isAnim` set, `time` is ignored and the object waits for DestroyEvent.
    if (!isAnim) world().remove(&object(), time);
}

void Destroy::DestroyEvent() { world().remove(&object()); }

void Destroy::reflect(TypeBuilder<Destroy>& t) {
    t.field("time", &Destroy::time);
    t.field("isAnim", &Destroy::isAnim);
    t.op("DestroyEvent", &Destroy::DestroyEvent);
}

void DestoryWhenHardExtreme::onStart() {
    const Prefs& store = prefs(world());
    // The extreme flag is not consulted: if it were on together with hard, the object would still
    // go.
    for (const difficulty::Mode* mode : {&difficulty::easy, &difficulty::normal, &difficulty::hard})
        if (difficulty::isOn(store, *mode)) world().remove(&object());
}

void DestoryWhenHardExtreme::reflect(TypeBuilder<DestoryWhenHardExtreme>&) {}

void HideBloodCheck::onCreate() {
    if (prefs(world()).getString(prefs_keys::bloodHide) == prefs_values::flagTrue) world().remove(&object());
}

void HideBloodCheck::reflect(TypeBuilder<HideBloodCheck>&) {}

void SuperGraphicCheck::onCreate() {
    if (prefs(world()).getString(prefs_keys::SuperGraphic) == prefs_values::flagFalse) world().remove(&object());
}

void SuperGraphicCheck::reflect(TypeBuilder<SuperGraphicCheck>&) {}

REGISTER_COMPONENT(Destroy)
REGISTER_COMPONENT(DestoryWhenHardExtreme)
REGISTER_COMPONENT(HideBloodCheck)
REGISTER_COMPONENT(SuperGraphicCheck)
