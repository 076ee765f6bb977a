/*
 * Hides its own object as soon as it starts.
 */
#include "inventory/DeveloperBuildConsoleObject.h"

void DeveloperBuildConsoleObject::onStart() { object().setActive(false); }

REGISTER_COMPONENT(DeveloperBuildConsoleObject)
