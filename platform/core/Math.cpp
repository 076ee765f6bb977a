/*
 * Vector, angle, quaternion and colour helpers, in degrees at the interface and radians inside.
 * Degenerate input such as a zero vector gets a fixed fallback instead of a division by zero:
 * normalized returns zero, and the rotation builders test for that and return identity. euler,
 * toEuler and lookRotation share one convention, with right, up and forward as the matrix columns,
 * so a change to one must be carried to the others.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

Vec3 normalized(Vec3 v) {
    float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : Vec3(0);
}

Vec2 normalized(Vec2 v) {
    float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : Vec2(0);
}

float angleBetween(Vec3 a, Vec3 b) {
    float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the ratio just past 1, where acos gives NaN.
    float cosine = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

Vec3 projectOnPlane(Vec3 v, Vec3 n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length means n need not be unit: (1, 2, 0) against (0, 2, 0) gives
    // (1, 0, 0).
    return v - n * (glm::dot(v, n) / sq);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
// floor makes negative input wrap upwards: -30 over 360 gives -30 + 360 = 330. The clamp absorbs
// rounding at the ends.
float repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float deltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20. A half turn comes out as
    // +180.
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

namespace quat {

Quat angleAxis(float degrees, Vec3 axis) {
    Vec3 n = normalized(axis);
    if (n == Vec3(0)) return identity;
    return glm::angleAxis(glm::radians(degrees), n);
}

Quat euler(Vec3 d) {
    return angleAxis(d.y, vec::up) * angleAxis(d.x, vec::right) * angleAxis(d.z, vec::forward);
}

Vec3 toEuler(Quat q) {
    // Inverse of Y * X * Z: read X from the rotated forward's height, then Y and Z.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; forward = m[2], up = m[1], right = m[0].
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold the roll into the heading.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float rad) {
        float deg = glm::degrees(rad);
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which this brings back to 0.
        if (deg >= 360.0f) deg -= 360.0f;
        return deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalized(forward);
    if (f == Vec3(0)) return identity;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < kNormalizeEpsilon) {
        // Forward parallel to up: any right will do, pick one that keeps +X when possible.
        r = glm::cross(vec::forward, f);
        if (glm::length(r) < kNormalizeEpsilon) r = vec::right;
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = normalized(from), b = normalized(to);
    if (a == Vec3(0) || b == Vec3(0)) return identity;
    float d = glm::dot(a, b);
    if (d > 0.999999f) return identity;
    // Opposite vectors have a near-zero cross product, so a half turn is made about some axis
    // perpendicular to a; up steps in when a lies along right.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(vec::right, a);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(vec::up, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    Vec3 axis = glm::cross(a, b);
    // 1 + d and the cross product are the cosine and sine of half the angle, scaled alike: at 90
    // degrees (1, axis) normalizes to cos 45 and sin 45.
    return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

Quat slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

float angle(Quat a, Quat b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float total = angle(from, to);
    if (total == 0.0f) return to;
    return slerp(from, to, std::min(1.0f, maxDegrees / total));
}

}  // namespace quat

Color Color::fromHex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

bool parseColor(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        value = value * 16 + unsigned(digit);
    }
    if (text.size() == 7) {
        out = Color::fromHex(value);
    } else {
        // Eight digits fill 32 bits with alpha lowest: #ff000080 gives red ff0000 and alpha 128 /
        // 255.
        out = Color::fromHex(value >> 8, (value & 0xff) / 255.0f);
    }
    return true;
}

std::string toHex(const Color& c) {
    // Rounding rather than truncating lets a byte read by parseColor be written back unchanged.
    auto byte = [](float v) { return int(std::lround(clamp01(v) * 255.0f)); };
    char buf[16];
    if (c.a >= 1.0f)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

}  // namespace engine
