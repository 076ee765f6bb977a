/*
 * Lays out elements by walking up to the root canvas and building a frame at each level: the
 * pivot's screen position, pixels per unit and the local rectangle. The rectangle, hit and point
 * conversions all derive from that frame. Nothing is cached, so changes to anchors, parents or the
 * screen count at the next query.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {

bool isLayoutObject(const SceneObject* o) { return o && (o->get<RectTransform>() || o->get<Canvas>()); }

// A canvas starts a layout when nothing above it is laid out.
bool isRootCanvas(const SceneObject& o) { return o.get<Canvas>() && !isLayoutObject(o.parent()); }

RectTransform::Frame canvasFrame(const Canvas& c) {
    RectTransform::Frame f;
    float s = c.scaleFactor();
    f.origin = Vec2(0);
    f.scale = Vec2(s);
    f.rect = {Vec2(0), c.size()};
    f.valid = true;
    return f;
}

// Recurses with RectTransform::frame() up the parents until a root canvas ends the chain; a gap in
// the chain makes the result invalid.
RectTransform::Frame frameOf(const SceneObject& o) {
    if (isRootCanvas(o)) return canvasFrame(*o.get<Canvas>());
    if (auto* rt = o.get<RectTransform>()) return rt->frame();
    // A nested canvas without a rectangle of its own fills its parent.
    if (o.get<Canvas>() && o.parent()) return frameOf(*o.parent());
    return {};
}

}  // namespace

RectTransform::Frame RectTransform::frame() const {
    const SceneObject& o = object();
    // A root canvas takes its rectangle from the screen, so anchors and size set on the same
    // object have no effect.
    if (isRootCanvas(o)) return canvasFrame(*o.get<Canvas>());
    if (!isLayoutObject(o.parent())) return {};
    Frame pf = frameOf(*o.parent());
    if (!pf.valid) return {};
    // In an 800x600 parent, anchors (0, 0) to (1, 1) with sizeDelta (-20, -20) give a size of
    // 780x580; with a centred pivot the local rectangle starts at (-390, -290).
    Vec2 aMin = pf.rect.min + anchorMin * pf.rect.size;
    Vec2 aMax = pf.rect.min + anchorMax * pf.rect.size;
    Vec2 size = (aMax - aMin) + sizeDelta;
    Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    Vec3 ls = o.transform().localScale();
    Frame f;
    // The pivot is placed with the parent's scale alone. The element's own scale applies from
    // there on, so it resizes about its pivot and carries down to its children.
    f.origin = pf.origin + pivotPos * pf.scale;
    f.scale = pf.scale * Vec2(ls.x, ls.y);
    f.rect = {-pivot * size, size};
    f.valid = true;
    return f;
}

UiRect RectTransform::rect() const {
    Frame f = frame();
    if (f.valid) return f.rect;
    // Off a canvas there is no parent span to add, so sizeDelta alone is the size.
    return {-pivot * sizeDelta, sizeDelta};
}

UiRect RectTransform::screenRect() const {
    Frame f = frame();
    if (!f.valid) return {};
    Vec2 a = f.origin + f.rect.min * f.scale;
    Vec2 b = f.origin + f.rect.max() * f.scale;
    // A negative local scale swaps the corners; sorting them keeps the size non-negative.
    Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo, hi - lo};
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    Vec2 local;
    return screenPointToLocalPoint(screen, nullptr, local) && rect().contains(local);
}

bool RectTransform::screenPointToLocalPoint(Vec2 screen, const Camera*, Vec2& local) const {
    Frame f = frame();
    // A zero scale has no inverse; local is left untouched on failure.
    if (!f.valid || f.scale.x == 0 || f.scale.y == 0) return false;
    local = (screen - f.origin) / f.scale;
    return true;
}

Vec2 RectTransform::localPointToScreenPoint(Vec2 local) const {
    Frame f = frame();
    // With no valid frame the defaults (origin 0, scale 1) return the point unchanged.
    return f.origin + local * f.scale;
}

Canvas* RectTransform::canvas() const {
    for (SceneObject* o = &object(); o; o = o->parent()) {
        // Nested canvases are passed over: only one with nothing laid out above it counts, as in
        // isRootCanvas.
        if (auto* c = o->get<Canvas>(); c && !isLayoutObject(o->parent())) return c;
        if (!isLayoutObject(o)) return nullptr;
    }
    return nullptr;
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("sizeDelta", &RectTransform::sizeDelta);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
}

REGISTER_COMPONENT(RectTransform)

}  // namespace engine
