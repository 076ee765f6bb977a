#pragma once
// The root of a screen-space user interface. Its layout is authored at a reference resolution and
// scaled to the screen: the scale factor blends (in log space) between matching the screen's width
// and its height, as `matchWidthOrHeight` goes from 0 to 1. Canvases with a higher sort order draw
// on top and get pointers first.
#include "platform/core/Component.h"
#include "platform/core/Screen.h"
#include "platform/reflect/Registry.h"

namespace engine {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080};  // canvas units
    float matchWidthOrHeight = 0.5f;       // [0, 1]: 0 follows the width, 1 the height
    bool scaleWithScreen = true;           // false: one canvas unit is one pixel
    int sortOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor(const Screen& screen) const;
    float scaleFactor() const;  // on this world's screen
    // The canvas's size in canvas units.
    Vec2 size() const;

    void onCreate() override;  // a scene with a canvas routes pointers from its first frame

    static void reflect(TypeBuilder<Canvas>& t);
};

}  // namespace engine
