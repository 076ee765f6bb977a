#pragma once
// Four floats worked on at once, for the loops of the strands and tubes that run over many
// samples or vertices laid out as separate rows of x, y and z. The compiler's own loop vectoriser
// stays off for such loops in our optimised build (their counts are only known at run time), so
// the lanes are spelled out; each lane does exactly the arithmetic a scalar loop would, in the
// same order, so results are the same to the bit.
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace float_lanes {

using Lanes = float __attribute__((vector_size(16)));
using Mask = int __attribute__((vector_size(16)));
inline constexpr int kWidth = 4;

inline Lanes load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
inline Lanes splat(float x) { return Lanes{x, x, x, x}; }

inline Lanes sqrt(Lanes v) {
#if defined(__SSE__)
    return (Lanes)_mm_sqrt_ps((__m128)v);
#else
    return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

// v where the mask is set, else 0.
inline Lanes keep(Lanes v, Mask m) { return (Lanes)((Mask)v & m); }

}  // namespace float_lanes
