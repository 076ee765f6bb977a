#pragma once
// Small levels baked from boxes, shared by the navigation tests and benchmarks.
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"

#include <glm/gtc/matrix_transform.hpp>

namespace navtest {

using namespace engine;

inline void addBox(NavGeometry& g, Vec3 center, Vec3 size) {
    g.addBox(glm::translate(Mat4(1), center), size);
}

// A 20 x 20 floor with its top at y = 0, split by a wall from x = -6 to 6 along z = 0 (0.4 thick,
// 3 high): walking from z < 0 to z > 0 means going round an end of the wall.
inline NavGeometry floorWithWall() {
    NavGeometry g;
    addBox(g, {0, -0.1f, 0}, {20, 0.2f, 20});
    addBox(g, {0, 1.5f, 0}, {12, 3, 0.4f});
    return g;
}

// Two platforms 5 x 6 with their tops at y = 1, from x = -6 to -1 and from 1 to 6, and nothing
// else: only a link crosses the gap.
inline NavGeometry twoPlatforms() {
    NavGeometry g;
    addBox(g, {-3.5f, 0.5f, 0}, {5, 1, 6});
    addBox(g, {3.5f, 0.5f, 0}, {5, 1, 6});
    return g;
}

// A straight strip 60 long (x from -30 to 30) and 4 wide, its top at y = 0.
inline NavGeometry longStrip() {
    NavGeometry g;
    addBox(g, {0, -0.1f, 0}, {60, 0.2f, 4});
    return g;
}

inline NavAgent* makeAgent(World& w, Vec3 position, float speed = 3.5f) {
    SceneObject* o = w.createObject("Agent");
    o->transform().setPosition(position);
    auto* a = o->add<NavAgent>();
    a->speed = speed;
    return a;
}

inline Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace navtest
