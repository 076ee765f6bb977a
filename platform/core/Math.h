#pragma once
// Vectors, rotations and colours of the world: left-handed, Y up, +Z forward, angles in degrees.
// A positive turn about +Y turns +Z towards +X; Euler angles apply Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Below this length a vector normalises to zero.
inline constexpr float kNormalizeEpsilon = 0.00001f;

namespace vec {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
}  // namespace vec

Vec3 normalized(Vec3 v);
Vec2 normalized(Vec2 v);
// The unsigned angle between two vectors in degrees, 0 when either is (nearly) zero.
float angleBetween(Vec3 a, Vec3 b);
Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
float moveTowards(float current, float target, float maxDelta);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
float inverseLerp(float a, float b, float v);
float clamp01(float v);
float repeat(float t, float length);
// The shortest signed difference between two angles in degrees, in (-180, 180].
float deltaAngle(float current, float target);

namespace quat {
inline const Quat identity{1, 0, 0, 0};
Quat angleAxis(float degrees, Vec3 axis);
// Z first, then X, then Y.
Quat euler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 toEuler(Quat q);
// The rotation that turns +Z to forward and +Y as close to up as it can.
Quat lookRotation(Vec3 forward, Vec3 up = vec::up);
Quat fromToRotation(Vec3 from, Vec3 to);
Quat slerp(Quat a, Quat b, float t);  // t clamped to [0, 1]
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
float angle(Quat a, Quat b);
}  // namespace quat

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static Color fromHex(uint32_t rgb, float alpha = 1.0f);
};

// "#rrggbb" or "#rrggbbaa"; false when the text is no colour.
bool parseColor(const std::string& text, Color& out);
std::string toHex(const Color& c);

}  // namespace engine
