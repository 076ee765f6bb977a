/*
 * Registers the component; its operations are defined inline in the header.
 */
#include "menus/PanelSwitch.h"

REGISTER_COMPONENT(PanelSwitch)
