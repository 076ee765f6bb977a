#pragma once
// The game's one random source, seedable (--seed) so that runs and tests repeat.
#include "platform/core/Math.h"

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 5489u) : engine_(seed) {}
    void seed(uint32_t s) { engine_.seed(s); }

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    float value();  // [0, 1]
    Vec2 insideUnitCircle();
    Vec3 insideUnitSphere();
    Vec3 onUnitSphere();

private:
    std::mt19937 engine_;
};

}  // namespace engine
