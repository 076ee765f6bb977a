/*
 * Keeps the chosen index and the open state of a drop-down, and turns taps into opening, choosing
 * or closing. Each accepted choice goes through setValue, which updates the caption before it runs
 * the calls.
 */
#include "platform/ui/Dropdown.h"

#include "platform/ui/UISystem.h"

#include <algorithm>

namespace engine {

void Dropdown::setValue(int v, bool notify) {
    v = options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1);
    if (v == value_) {
        // The options' text may have changed although the index did not.
        refreshCaption();
        return;
    }
    value_ = v;
    refreshCaption();
    if (notify) invokeAll(onValueChanged, world(), "drop-down " + object().path());
}

void Dropdown::refreshCaption() {
    // An index past the end leaves the caption as it was.
    if (Label* l = captionText.get(); l && value_ >= 0 && size_t(value_) < options.size()) l->text = options[size_t(value_)];
}

void Dropdown::show() {
    if (!interactable || options.empty()) return;
    expanded_ = true;
    ui(world()).opened(*this);
}

UiRect Dropdown::itemScreenRect(int i) const {
    auto* rt = get<RectTransform>();
    if (!rt) return {};
    UiRect r = rt->screenRect();
    // Screen y points up, so options stack downwards: with the drop-down at y 200 and 40 high,
    // option 0 spans 160 to 200 and option 1 spans 120 to 160.
    return {Vec2(r.min.x, r.min.y - float(i + 1) * r.size.y), r.size};
}

int Dropdown::itemAt(Vec2 screen) const {
    if (!expanded_) return -1;
    for (int i = 0; i < int(options.size()); ++i)
        if (itemScreenRect(i).contains(screen)) return i;
    return -1;
}

void Dropdown::onPointerClick(const PointerEvent& e) {
    if (!interactable) return;
    int item = itemAt(e.position);
    if (item >= 0) {
        // Closed before the value changes, so the calls see a closed list.
        hide();
        setValue(item);
    } else if (expanded_) {
        hide();
    } else {
        show();
    }
}

void Dropdown::reflect(TypeBuilder<Dropdown>& t) {
    t.field("options", &Dropdown::options);
    t.field("interactable", &Dropdown::interactable);
    t.field("captionText", &Dropdown::captionText);
    t.field("onValueChanged", &Dropdown::onValueChanged);
    t.property<int>(
        "value", [](const Dropdown& d) { return d.value(); },
        [](Dropdown& d, int v) {
            // Kept as written until the options are known: the order of fields in a scene is free.
            d.value_ = v < 0 ? 0 : v;
            d.refreshCaption();
        });
    t.op("Show", &Dropdown::show);
    t.op("Hide", &Dropdown::hide);
}

REGISTER_COMPONENT(Dropdown)

}  // namespace engine
