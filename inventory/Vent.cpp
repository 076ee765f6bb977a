/*
 * Shows the open vent, then removes the enteract object and the closed cover itself.
 */
#include "inventory/Vent.h"

using namespace engine;

void Vent::OpenVent() {
    if (ventOpen) ventOpen->setActive(true);
    world().remove(enteract.get());
    // Comes last because it removes this component's own object.
    world().remove(&object());
}

void Vent::reflect(TypeBuilder<Vent>& t) {
    t.field("ventOpen", &Vent::ventOpen);
    t.field("enteract", &Vent::enteract);
    t.op("OpenVent", &Vent::OpenVent);
}

REGISTER_COMPONENT(Vent)
