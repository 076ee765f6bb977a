/*
 * Exposes the six lines to the scene. Raycast::Use passes them on in the order english, russian,
 * polish, indonesian, ukran, spanish, which must match lang::Texts.
 */
#include "inventory/DialogTrigger.h"

using namespace engine;

void DialogTrigger::reflect(TypeBuilder<DialogTrigger>& t) {
    t.field("english", &DialogTrigger::english);
    t.field("russian", &DialogTrigger::russian);
    t.field("polish", &DialogTrigger::polish);
    t.field("indonesian", &DialogTrigger::indonesian);
    t.field("ukran", &DialogTrigger::ukran);
    t.field("spanish", &DialogTrigger::spanish);
    t.field("timerDialogOff", &DialogTrigger::timerDialogOff);
}

REGISTER_COMPONENT(DialogTrigger)
