#pragma once
// What pointer routing hands to components: a press, the drag that follows it and the release,
// with the pointer's id and its screen position in pixels ((0, 0) at the bottom left, y up).
// A component that wants pointers also derives from PointerHandler; it gets them when the
// topmost element under the press is its object or a child of it.
#include "platform/core/Math.h"

namespace engine {

class Camera;

struct PointerEvent {
    int pointerId = 0;       // -1 for the mouse, else the finger's id
    Vec2 position{0};        // screen pixels now
    Vec2 delta{0};           // since the previous event of this pointer
    Vec2 pressPosition{0};   // where it went down
    // The camera the press was seen through; null for screen-space canvases, which need none.
    const Camera* pressCamera = nullptr;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // Released over the element it was pressed on.
    virtual void onPointerClick(const PointerEvent&) {}
};

}  // namespace engine
