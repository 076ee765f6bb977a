/*
 * Breaks debug shapes down into coloured lines and keeps them in two lists. Shapes end up in
 * line(), which adds to the pending list while drawing is enabled; endOfFrame then makes that list
 * the one lines() returns.
 */
#include "platform/visual/DebugDraw.h"

#include <cmath>
#include <numbers>

namespace engine {

DebugDraw* DebugDraw::active(World& world) {
    auto* dd = world.findSystem<DebugDraw>();
    return dd && dd->enabled_ ? dd : nullptr;
}

void DebugDraw::setEnabled(World& world, bool on) { world.system<DebugDraw>().enabled_ = on; }

void DebugDraw::line(Vec3 a, Vec3 b, Color c) {
    if (enabled_) pending_.push_back({a, b, c});
}

void DebugDraw::ray(Vec3 origin, Vec3 direction, float length, Color c) {
    line(origin, origin + normalized(direction) * length, c);
}

void DebugDraw::box(Vec3 centre, Vec3 h, Quat r, Color c) {
    Vec3 corner[8];
    // The bits of i pick the sign of each axis: corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        corner[i] = centre + r * Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    // Corners joined by an edge differ in one bit, and drawing from the corner where it is clear
    // gives each of the 12 edges once.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) line(corner[i], corner[i | bit], c);
}

// u and v must be perpendicular unit vectors for a true circle. With 24 segments each step is 15
// degrees, and the last one returns to the start.
void DebugDraw::circle(Vec3 centre, Vec3 u, Vec3 v, float radius, Color c, int segments) {
    Vec3 prev = centre + u * radius;
    for (int i = 1; i <= segments; ++i) {
        float a = float(i) / float(segments) * 2 * std::numbers::pi_v<float>;
        Vec3 p = centre + (u * std::cos(a) + v * std::sin(a)) * radius;
        line(prev, p, c);
        prev = p;
    }
}

void DebugDraw::sphere(Vec3 centre, float radius, Color c) {
    circle(centre, vec::right, vec::up, radius, c);
    circle(centre, vec::up, vec::forward, radius, c);
    circle(centre, vec::forward, vec::right, radius, c);
}

void DebugDraw::capsule(Vec3 a, Vec3 b, float radius, Color c) {
    Vec3 axis = normalized(b - a);
    // Equal ends have no direction, so up stands in and the capsule becomes a sphere.
    if (axis == Vec3(0)) axis = vec::up;
    // Crossing with a nearly parallel vector gives almost zero, so a steep axis is crossed with
    // right instead of up.
    Vec3 u = normalized(glm::cross(axis, std::abs(axis.y) < 0.9f ? vec::up : vec::right));
    Vec3 v = glm::cross(axis, u);
    circle(a, u, v, radius, c);
    circle(b, u, v, radius, c);
    for (Vec3 side : {u, -u, v, -v}) line(a + side * radius, b + side * radius, c);
    sphere(a, radius, c);
    sphere(b, radius, c);
}

void DebugDraw::cone(Vec3 apex, Vec3 direction, float halfAngle, float length, Color c) {
    Vec3 axis = normalized(direction);
    if (axis == Vec3(0)) return;
    Vec3 u = normalized(glm::cross(axis, std::abs(axis.y) < 0.9f ? vec::up : vec::right));
    Vec3 v = glm::cross(axis, u);
    // The tangent grows without limit towards 90 degrees and turns negative beyond it, hence the
    // cap. At 45 degrees a length of 10 gives a radius of about 10.
    float t = std::tan(glm::radians(std::min(halfAngle, 89.0f)));
    Vec3 end = apex + axis * length;
    float r = length * t;
    circle(end, u, v, r, c);
    for (Vec3 side : {u, -u, v, -v}) line(apex, end + side * r, c);
}

void DebugDraw::path(const std::vector<Vec3>& points, Color c) {
    for (size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i], c);
}

void DebugDraw::cross(Vec3 p, float s, Color c) {
    line(p - Vec3(s, 0, 0), p + Vec3(s, 0, 0), c);
    line(p - Vec3(0, s, 0), p + Vec3(0, s, 0), c);
    line(p - Vec3(0, 0, s), p + Vec3(0, 0, s), c);
}

void DebugDraw::endOfFrame() {
    // The swap replaces the previous frame's lines, and clearing afterwards lets the new frame
    // start empty while keeping the storage.
    drawn_.swap(pending_);
    pending_.clear();
}

void DebugDraw::sceneCleared() {
    pending_.clear();
    drawn_.clear();
}

}  // namespace engine
