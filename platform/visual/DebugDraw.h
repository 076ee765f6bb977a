#pragma once
// A sink for debug lines that any part of the engine or the game may feed (trigger volumes, the
// targeting ray, sight cones, navigation paths) without knowing how they are drawn. It is off
// unless the game runs with --debug-draw; feed it only when active() returns it:
//
//   if (auto* dd = DebugDraw::active(world())) dd->ray(origin, dir, range, Color{1, 0, 0, 1});
//
// What is fed during a frame is drawn once, after that frame.
#include "platform/core/World.h"

#include <vector>

namespace engine {

class DebugDraw : public WorldSystem {
public:
    struct Line {
        Vec3 a, b;
        Color color;
    };

    explicit DebugDraw(World&) {}
    static DebugDraw* active(World& world);
    static void setEnabled(World& world, bool on);
    bool enabled() const { return enabled_; }
    void enable(bool on) { enabled_ = on; }

    void line(Vec3 a, Vec3 b, Color c);
    void ray(Vec3 origin, Vec3 direction, float length, Color c);
    // A box of half extents around centre, turned by rotation.
    void box(Vec3 centre, Vec3 halfExtents, Quat rotation, Color c);
    void sphere(Vec3 centre, float radius, Color c);
    // A capsule along the axis from a to b.
    void capsule(Vec3 a, Vec3 b, float radius, Color c);
    // A cone from the apex along direction, opening by halfAngle degrees, as long as length.
    void cone(Vec3 apex, Vec3 direction, float halfAngleDegrees, float length, Color c);
    void path(const std::vector<Vec3>& points, Color c);
    void cross(Vec3 p, float size, Color c);

    // The lines of the last finished frame.
    const std::vector<Line>& lines() const { return drawn_; }

    void endOfFrame() override;
    void sceneCleared() override;

private:
    void circle(Vec3 centre, Vec3 u, Vec3 v, float radius, Color c, int segments = 24);
    bool enabled_ = false;
    std::vector<Line> pending_;
    std::vector<Line> drawn_;
};

}  // namespace engine
