/*
 * Shapes the raw 32-bit draws of one engine into floats, integers and points. Each draw advances
 * that engine, so a seed repeats a run only if the calls come in the same order.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace engine {

float Random::value() {
    // 24 bits over a divisor of 2^24 - 1 reach both ends exactly.
    return float(engine_() >> 8) / 16777215.0f;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first, since hi - lo can overflow an int.
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    // Rejection keeps every value equally likely.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    // With a span of 3 only the draw 4294967295 is thrown back.
    do r = engine_(); while (r >= limit);
    return int(int64_t(lo) + int64_t(r % span));
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        Vec3 p = insideUnitSphere();
        float len = glm::length(p);
        if (len > 1e-3f) return p / len;
    }
}

}  // namespace engine
