#pragma once
// A scroll bar: a value in [0, 1] and a handle that covers `size` of the bar, moved by pressing
// or dragging along the bar. The handle rectangle's anchors follow the value.
#include "platform/reflect/Registry.h"
#include "platform/ui/Slider.h"

namespace engine {

class Scrollbar : public Component, public PointerHandler {
public:
    bool interactable = true;
    SlideDirection direction = SlideDirection::BottomToTop;
    Ref<RectTransform> handleRect;
    std::vector<UiCall> onValueChanged;

    float value() const { return value_; }
    void setValue(float v, bool notify = true);
    float size() const { return size_; }
    void setSize(float s);

    void onCreate() override { updateVisuals(); }
    void onPointerDown(const PointerEvent& e) override { follow(e); }
    void onDrag(const PointerEvent& e) override { follow(e); }

    static void reflect(TypeBuilder<Scrollbar>& t);

private:
    void follow(const PointerEvent& e);
    void updateVisuals();
    float value_ = 0;
    float size_ = 0.2f;
};

}  // namespace engine
