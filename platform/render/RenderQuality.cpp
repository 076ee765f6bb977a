/*
 * Turns a quality level into renderer settings through a table; levels outside 0 to 5 take the
 * nearest row, so 9 gives row 5.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>

namespace engine {

RenderQuality RenderQuality::forLevel(int level) {
    struct Row {
        float scale;
        int lights;
        float fog;
        float particles;
    };
    static constexpr Row kRows[] = {
        {0.5f, 1, 0.6f, 0.25f}, {0.6f, 2, 0.7f, 0.4f}, {0.75f, 3, 0.8f, 0.6f},
        {0.85f, 4, 0.9f, 0.8f}, {1.0f, 6, 1.0f, 1.0f}, {1.0f, 8, 1.0f, 1.0f},
    };
    const Row& r = kRows[std::clamp(level, 0, 5)];
    // Levels 0 and 1 light per vertex.
    RenderQuality q{r.scale, r.lights, r.fog, r.particles, level >= 2};
    return q;
}

}  // namespace engine
