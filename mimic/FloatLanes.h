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

// Four points given as rows of x, y and z, stored as twelve floats x0 y0 z0 x1 … z3 (four Vec3).
inline void storeInterleaved(float* out, Lanes x, Lanes y, Lanes z) {
#if defined(__SSE__)
    const __m128 X = (__m128)x, Y = (__m128)y, Z = (__m128)z;
    const __m128 xy01 = _mm_unpacklo_ps(X, Y), xy23 = _mm_unpackhi_ps(X, Y);
    const __m128 z0x1 = _mm_shuffle_ps(Z, X, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128 y1z1 = _mm_shuffle_ps(Y, Z, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z2x3 = _mm_shuffle_ps(Z, X, _MM_SHUFFLE(3, 3, 2, 2));
    const __m128 y3z3 = _mm_shuffle_ps(Y, Z, _MM_SHUFFLE(3, 3, 3, 3));
    _mm_storeu_ps(out, _mm_shuffle_ps(xy01, z0x1, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storeu_ps(out + 4, _mm_shuffle_ps(y1z1, xy23, _MM_SHUFFLE(1, 0, 2, 0)));
    _mm_storeu_ps(out + 8, _mm_shuffle_ps(z2x3, y3z3, _MM_SHUFFLE(2, 0, 2, 0)));
#else
    for (int l = 0; l < kWidth; ++l) {
        out[3 * l] = x[l];
        out[3 * l + 1] = y[l];
        out[3 * l + 2] = z[l];
    }
#endif
}

// v where the mask is set, else 0.
inline Lanes keep(Lanes v, Mask m) { return (Lanes)((Mask)v & m); }

}  // namespace float_lanes
