/*
 * Works out how many pixels a canvas unit covers on the UI system's screen, and from that the
 * canvas's size in its own units. Nothing is cached, so a new screen size shows at the next query.
 */
#include "platform/ui/Canvas.h"

#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::scaleFactor(const Screen& screen) const {
    // Guards the logarithms and divisions below against zero or negative sizes.
    if (!scaleWithScreen || referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.width <= 0 ||
        screen.height <= 0)
        return 1.0f;
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(float(screen.width) / referenceResolution.x);
    float logH = std::log2(float(screen.height) / referenceResolution.y);
    // Averaging logarithms balances ratios: a 3840x1080 screen against 1920x1080 gives logs 1 and
    // 0, so a match of 0.5 yields about 1.41, not 1.5.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const { return scaleFactor(const_cast<World&>(world()).system<UISystem>().screen); }

Vec2 Canvas::size() const {
    const Screen& s = const_cast<World&>(world()).system<UISystem>().screen;
    return Vec2(float(s.width), float(s.height)) / scaleFactor(s);
}

void Canvas::onCreate() { world().system<UISystem>(); }

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("scaleWithScreen", &Canvas::scaleWithScreen);
    t.field("sortOrder", &Canvas::sortOrder);
}

REGISTER_COMPONENT(Canvas)

}  // namespace engine
