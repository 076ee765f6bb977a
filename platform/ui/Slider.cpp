/*
 * Maps a pointer position to a fraction of the track, then to a value between the limits, and
 * draws it back as anchors on the fill and handle. Scrollbar uses fractionAlong too, so a change
 * there affects both controls. Only setValue runs the calls.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// On false the fraction is left untouched; callers must check the result before using it.
bool fractionAlong(const RectTransform& rt, SlideDirection dir, Vec2 screen, float& fraction) {
    Vec2 local;
    if (!rt.screenPointToLocalPoint(screen, nullptr, local)) return false;
    UiRect r = rt.rect();
    bool vertical = dir == SlideDirection::BottomToTop || dir == SlideDirection::TopToBottom;
    float len = vertical ? r.size.y : r.size.x;
    if (len <= 0) return false;
    // Local points are relative to the pivot, so the rectangle's start is subtracted: on a
    // 200-wide track starting at -100, local x 50 gives 0.75, or 0.25 from right to left.
    float t = ((vertical ? local.y - r.min.y : local.x - r.min.x)) / len;
    if (dir == SlideDirection::RightToLeft || dir == SlideDirection::TopToBottom) t = 1 - t;
    fraction = std::clamp(t, 0.0f, 1.0f);
    return true;
}

float Slider::clampValue(float v) const {
    // std::clamp needs ordered bounds, and minValue may be the larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v, bool notify) {
    v = clampValue(v);
    // Compared with the value as read, not the raw stored one. The visuals are still refreshed,
    // since the limits or direction may have changed.
    if (v == value()) {
        updateVisuals();
        return;
    }
    value_ = v;
    updateVisuals();
    if (notify) invokeAll(onValueChanged, world(), "slider " + object().path());
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed limits work: from 10 to 0, a value of 2.5 gives
    // -7.5 / -10 = 0.75.
    return maxValue == minValue ? 0.0f : std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::follow(const PointerEvent& e) {
    float t = 0;
    if (!interactable) return;
    auto* rt = get<RectTransform>();
    if (rt && fractionAlong(*rt, direction, e.position, t)) setNormalizedValue(t);
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool vertical = direction == SlideDirection::BottomToTop || direction == SlideDirection::TopToBottom;
    bool reverse = direction == SlideDirection::RightToLeft || direction == SlideDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* f = fillRect.get()) {
        // The fill grows from the end where the slider starts: reversed at 0.3 it spans 0.7 to 1.
        f->anchorMin[axis] = reverse ? 1 - t : 0;
        f->anchorMax[axis] = reverse ? 1 : t;
    }
    if (RectTransform* h = handleRect.get()) {
        float at = reverse ? 1 - t : t;
        // Both anchors meet in one point, so along this axis the handle's size comes from its
        // sizeDelta alone.
        h->anchorMin[axis] = h->anchorMax[axis] = at;
    }
}

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("interactable", &Slider::interactable);
    t.field("direction", &Slider::direction);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
    // Kept as written and clamped when read, so the order of fields in a scene does not matter.
    t.property<float>(
        "value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) {
            // Bypasses setValue, so loading a scene runs no calls.
            s.value_ = v;
            s.updateVisuals();
        });
}

REGISTER_COMPONENT(Slider)

}  // namespace engine
