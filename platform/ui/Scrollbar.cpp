/*
 * Turns a press or drag along the bar into a value, and the value and size into the handle's
 * anchors. follow() and updateVisuals() use opposite forms of one relation: the handle starts at
 * value times (1 - size).
 */
#include "platform/ui/Scrollbar.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void Scrollbar::setValue(float v, bool notify) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Repeated drags at one position, or past an end, run no calls.
    if (v == value_) return;
    value_ = v;
    updateVisuals();
    if (notify) invokeAll(onValueChanged, world(), "scroll bar " + object().path());
}

void Scrollbar::setSize(float s) {
    size_ = std::clamp(s, 0.0f, 1.0f);
    updateVisuals();
}

void Scrollbar::follow(const PointerEvent& e) {
    auto* rt = get<RectTransform>();
    float t = 0;
    if (!interactable || !rt || !fractionAlong(*rt, direction, e.position, t)) return;
    // The finger holds the handle's middle; the value is the handle's start over the free travel.
    float travel = 1 - size_;
    // With size 0.2, a finger at 0.5 gives (0.5 - 0.1) / 0.8 = 0.5, and one at 0.05 goes negative
    // and is clamped to 0. A handle that fills the bar has no travel, hence the check before
    // dividing.
    setValue(travel > 0 ? (t - size_ * 0.5f) / travel : 0.0f);
}

void Scrollbar::updateVisuals() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    bool vertical = direction == SlideDirection::BottomToTop || direction == SlideDirection::TopToBottom;
    bool reverse = direction == SlideDirection::RightToLeft || direction == SlideDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    float start = value_ * (1 - size_);
    // Mirrors the whole handle, not just its start: value 0 and size 0.2 give 0.8 to 1.
    if (reverse) start = 1 - start - size_;
    h->anchorMin[axis] = start;
    h->anchorMax[axis] = start + size_;
}

void Scrollbar::reflect(TypeBuilder<Scrollbar>& t) {
    t.field("interactable", &Scrollbar::interactable);
    t.field("direction", &Scrollbar::direction);
    t.field("handleRect", &Scrollbar::handleRect);
    t.field("onValueChanged", &Scrollbar::onValueChanged);
    // Writing through reflection moves the handle without running the calls.
    t.property<float>(
        "value", [](const Scrollbar& s) { return s.value(); }, [](Scrollbar& s, float v) { s.setValue(v, false); });
    t.property<float>(
        "size", [](const Scrollbar& s) { return s.size(); }, [](Scrollbar& s, float v) { s.setSize(v); });
}

REGISTER_COMPONENT(Scrollbar)

}  // namespace engine
