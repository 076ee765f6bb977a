#pragma once
// Lets the menu's buttons open and close panels: placed on a panel, it shows or hides that panel
// when a button names its operation. Calls reach it while the panel is hidden.
#include "platform/reflect/Registry.h"

class PanelSwitch : public engine::Component {
public:
    void Show() { object().setActive(true); }
    void Hide() { object().setActive(false); }

    static void reflect(engine::TypeBuilder<PanelSwitch>& t) {
        t.op("Show", &PanelSwitch::Show);
        t.op("Hide", &PanelSwitch::Hide);
    }
};
