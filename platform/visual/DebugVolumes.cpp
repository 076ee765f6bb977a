/*
 * Feeds the debug sink with the outlines of enabled colliders, scaled by their transforms, and
 * with the heading and velocity of enabled agents that have a path.
 */
#include "platform/visual/DebugVolumes.h"

#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

namespace engine {

void drawColliderVolumes(World& world, DebugDraw& dd) {
    const Color trigger{1, 0.9f, 0.1f, 1}, solid{0.6f, 0.65f, 0.7f, 1}, mover{0.1f, 1, 1, 1};
    for (Collider* c : world.findComponents<Collider>()) {
        if (!c->enabled()) continue;
        const Transform& t = c->transform();
        // A mirrored object has a negative scale, which would otherwise give negative sizes.
        Vec3 scale = glm::abs(t.lossyScale());
        Vec3 centre = t.transformPoint(c->center);
        Color colour = c->isTrigger ? trigger : solid;
        // Height includes the round ends and never falls below the diameter. Radius 0.5 and height
        // 2 at scale (2, 1, 1) give r = 1 and h = 2, so both ends meet at the centre and a sphere
        // is left.
        auto capsule = [&](float radius, float height, Color col) {
            float r = radius * std::max(scale.x, scale.z);
            float h = std::max(height * scale.y, 2 * r);
            Vec3 up = t.up() * (h * 0.5f - r);
            dd.capsule(centre - up, centre + up, r, col);
        };
        // Tested first, so a mover keeps its own colour even when it is a trigger.
        if (auto* m = dynamic_cast<CharacterMover*>(c)) {
            capsule(m->radius, m->height, mover);
        } else if (auto* b = dynamic_cast<BoxCollider*>(c)) {
            dd.box(centre, b->size * scale * 0.5f, t.rotation(), colour);
        } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
            dd.sphere(centre, s->radius * std::max({scale.x, scale.y, scale.z}), colour);
        } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
            capsule(cap->radius, cap->height, colour);
        }
    }
    // Where each navigation agent is heading (the straight line, not the corridor it follows).
    const Color heading{1, 0.3f, 1, 1};
    for (NavAgent* a : world.findComponents<NavAgent>()) {
        if (!a->enabled() || !a->hasPath()) continue;
        Vec3 from = a->transform().position(), to = a->destination();
        dd.line(from, to, heading);
        dd.cross(to, 0.25f, heading);
        // Half the speed as length shows half a second of travel: speed 4 draws 2 units.
        dd.ray(from, a->velocity(), glm::length(a->velocity()) * 0.5f, Color{1, 1, 1, 1});
    }
}

}  // namespace engine
