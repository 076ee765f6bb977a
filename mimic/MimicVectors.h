#pragma once
// The vector rules every part of the mimic's body shares, so that the spawner, the strands and the
// tubes agree on when a direction collapses to zero and on what an angle is. The thresholds matter:
// a zero velocity must give a zero direction and an angle of 0, which the planting rules rely on.
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace mimic_vectors {

using engine::Vec2;
using engine::Vec3;

inline constexpr Vec3 up{0, 1, 0};

// v / |v| when |v| > 0.00001, else the zero vector.
inline Vec3 normalise(Vec3 v) { return engine::normalized(v); }
inline Vec2 normalise(Vec2 v) { return engine::normalized(v); }

// Degrees; 0 when sqrt(|a|² |b|²) < 1e-15, else acos of the clamped cosine.
inline float angle(Vec3 a, Vec3 b) { return engine::angleBetween(a, b); }

// Distance in the ground plane (x and z only).
inline float horizontalDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Uniform in [lo, hi], both ends included.
inline float range(engine::Random& r, float lo, float hi) { return r.range(lo, hi); }
// Uniform over the disc of radius 1.
inline Vec2 insideUnitCircle(engine::Random& r) { return r.insideUnitCircle(); }
inline Vec3 onUnitSphere(engine::Random& r) { return r.onUnitSphere(); }

// a + (b - a) × t, t unclamped: the handles of a strand use fixed fractions.
inline Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace mimic_vectors
