#pragma once
// The layout rectangle of a user-interface element, placed in its parent's rectangle (or the
// canvas's) as authored: the anchors are fractions of the parent's rectangle, the pivot a fraction
// of its own; the anchored position puts the pivot relative to the anchors, and the size is the
// span of the anchors plus sizeDelta. The object's local scale scales the element about its pivot.
// Rotation of the element is ignored by layout and pointer routing.
//
// Local points are canvas units relative to the element's pivot; screen points are pixels from
// the bottom left, y up.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

namespace engine {

class Camera;
class Canvas;

struct UiRect {
    Vec2 min{0};
    Vec2 size{0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0};

    // The rectangle in local units (relative to the pivot).
    UiRect rect() const;
    float width() const { return rect().size.x; }
    float height() const { return rect().size.y; }
    // Where on the screen the element lies, in pixels; zero size when it is on no canvas.
    UiRect screenRect() const;
    bool containsScreenPoint(Vec2 screen) const;
    // The local point under a screen point; false when it cannot be computed (no canvas above the
    // element, or a scale of zero). Screen-space canvases need no camera; it is accepted for the
    // callers that pass the camera of the press.
    bool screenPointToLocalPoint(Vec2 screen, const Camera* camera, Vec2& local) const;
    Vec2 localPointToScreenPoint(Vec2 local) const;
    // The canvas it is laid out on, or null.
    Canvas* canvas() const;

    static void reflect(TypeBuilder<RectTransform>& t);

    struct Frame {
        Vec2 origin{0};  // screen position of the pivot
        Vec2 scale{1};   // pixels per local unit
        UiRect rect;     // local rectangle
        bool valid = false;
    };
    Frame frame() const;
};

}  // namespace engine
