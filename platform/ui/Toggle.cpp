/*
 * Holds an on/off value and keeps named groups exclusive: a click reaches setIsOn, which switches
 * the group's other toggles off before it stores the value, updates the graphic and runs the
 * calls.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/World.h"

namespace engine {

void Toggle::showGraphic() {
    if (SceneObject* g = graphic.get(); g && g->activeSelf() != isOn_) g->setActive(isOn_);
}

void Toggle::setIsOn(bool on, bool notify) {
    // This comes before the unchanged check, so setting a toggle that is already on still clears
    // others of its group.
    if (on && !group.empty())
        for (Toggle* other : world().findComponents<Toggle>())
            if (other != this && other->group == group && other->isOn_) other->setIsOn(false, notify);
    if (on == isOn_) return;
    isOn_ = on;
    showGraphic();
    if (notify) invokeAll(onValueChanged, world(), "toggle " + object().path());
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (!interactable) return;
    if (isOn_ && !group.empty()) return;
    setIsOn(!isOn_);
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    // Writing the property passes notify as false, so it runs no calls.
    t.property<bool>(
        "isOn", [](const Toggle& x) { return x.isOn(); }, [](Toggle& x, bool v) { x.setIsOn(v, false); });
    t.field("interactable", &Toggle::interactable);
    t.field("graphic", &Toggle::graphic);
    t.field("group", &Toggle::group);
    t.field("onValueChanged", &Toggle::onValueChanged);
}

REGISTER_COMPONENT(Toggle)

}  // namespace engine
