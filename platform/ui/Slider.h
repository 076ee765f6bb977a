#pragma once
// A slider: a value between minValue and maxValue, set by pressing or dragging along its own
// rectangle. Its fill rectangle (if any) stretches from the start to the value and its handle
// (if any) sits at the value, both by their anchors along the slider's direction.
#include "platform/reflect/Registry.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiCall.h"

#include <vector>

namespace engine {

class RectTransform;

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SlideDirection> {
    static constexpr std::pair<SlideDirection, const char*> names[] = {{SlideDirection::LeftToRight, "leftToRight"},
                                                                       {SlideDirection::RightToLeft, "rightToLeft"},
                                                                       {SlideDirection::BottomToTop, "bottomToTop"},
                                                                       {SlideDirection::TopToBottom, "topToBottom"}};
};

// The fraction [0, 1] along a direction of a rectangle at a screen point; false when it cannot be computed.
bool fractionAlong(const RectTransform& rt, SlideDirection dir, Vec2 screen, float& fraction);

class Slider : public Component, public PointerHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    SlideDirection direction = SlideDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<UiCall> onValueChanged;

    float value() const { return clampValue(value_); }
    // Clamped to the range (and rounded with wholeNumbers); the calls run when it changes.
    void setValue(float v, bool notify = true);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

    void onCreate() override { updateVisuals(); }
    void onPointerDown(const PointerEvent& e) override { follow(e); }
    void onDrag(const PointerEvent& e) override { follow(e); }

    static void reflect(TypeBuilder<Slider>& t);

private:
    float clampValue(float v) const;
    void follow(const PointerEvent& e);
    void updateVisuals();
    float value_ = 0;
};

}  // namespace engine
