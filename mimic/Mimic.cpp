/*
 * Plants groups of strands on the ground ahead of the moving body and reuses their objects. While
 * no cooldown runs, plant() derives a foot from the velocity, casts it onto the ground and has
 * RequestLeg take strands from the pool or instantiate them. The strands keep legCount and
 * deployedLegs themselves and come back through RecycleLeg once withdrawn. ResetMimic has to run
 * first: maxLegs starts at 0, which leaves no room for a group.
 */
#include "mimic/Mimic.h"

#include "mimic/Leg.h"
#include "mimic/MimicPhysics.h"
#include "mimic/MimicVectors.h"
#include "platform/core/World.h"

#include <algorithm>

using namespace engine;
namespace mv = mimic_vectors;

void Mimic::onStart() { ResetMimic(); }

void Mimic::onFrame() { plant(); }

void Mimic::ResetMimic() {
    // Every mimic's strands go, not only this one's; the other mimic's counters are left as they are.
    for (Leg* leg : world().findComponents<Leg>()) world().remove(&leg->object());
    // Removed strands do not lower these counters themselves; their dead pool entries are dropped
    // later by RequestLeg.
    legCount = 0;
    deployedLegs = 0;
    numberOfLegs = std::clamp(numberOfLegs, 0, kMaxGroups);
    partsPerLeg = std::clamp(partsPerLeg, 0, kMaxPartsPerLeg);
    minimumAnchoredLegs = std::clamp(minimumAnchoredLegs, 0, kMaxGroups);
    maxLegs = numberOfLegs * partsPerLeg;
    // Room for every strand the body may hold, so that pooling them mid-hunt does not allocate.
    availableLegPool.reserve(size_t(std::max(maxLegs, 0)));
    Vec2 c = mv::insideUnitCircle(world().random());
    velocity = Vec3(c.x, 0, c.y);
    // With the defaults 4 × 2 = 8: strands whose lifetime is over hold on until 8 are deployed.
    minimumAnchoredParts = partsPerLeg * minimumAnchoredLegs;
    maxLegDistance = newLegRadius * 2.1f;
}

Routine Mimic::NewLegCooldown() {
    canCreateLeg = false;
    co_await waitSeconds(newLegCooldown);
    canCreateLeg = true;
}

Vec3 Mimic::candidateFoot(Vec3 p, Vec2 c) const {
    Vec3 f = legPlacerOrigin + Vec3(c.x * newLegRadius, 0, c.y * newLegRadius);
    // Behind a fast body: mirror through it.
    if (glm::length(velocity) > 1.0f && mv::angle(velocity, f - p) > 90.0f) f = p - (f - p);
    // The distance tested is from the body to legPlacerOrigin, not to f. When plant() calls with
    // the defaults it is at most 3, below 4.5, so the foot is set 4.5 from the body; an f equal to
    // p stays there.
    if (mv::horizontalDistance(p, legPlacerOrigin) < minLegDistance) f = p + mv::normalise(f - p) * minLegDistance;
    // Too far to the side: half way towards the direction of travel (a zero velocity gives 0 degrees).
    if (mv::angle(velocity, f - p) > 45.0f) {
        Vec3 d = f - p;
        // Halving the sum of two equally long vectors bisects their angle and shortens the reach:
        // 4.5 units at 60 degrees become 4.5 × cos 30 ≈ 3.9 at 30 degrees.
        f = p + (d + mv::normalise(velocity) * glm::length(d)) * 0.5f;
    }
    return f;
}

void Mimic::plant() {
    if (!canCreateLeg) return;
    const Vec3 p = transform().position();
    // Refreshed even when no group fits, since planted strands measure their release distance from
    // it; it stands still during a cooldown.
    legPlacerOrigin = p + mv::normalise(velocity) * newLegRadius;
    // A whole group must fit under the limit.
    if (legCount > maxLegs - partsPerLeg) return;

    Vec3 f = candidateFoot(p, mv::insideUnitCircle(world().random()));

    Vec3 foot(0);  // where a foot with no ground under it goes
    if (!mimic_physics::groundBelow(world(), f + mv::up * 10.0f, foot)) foot = Vec3(0);
    Vec3 blocked;
    if (mimic_physics::lineBlocked(world(), p, foot, &blocked)) foot = blocked;

    const float lifeTime = mv::range(world().random(), minLegLifetime, maxLegLifetime);
    startNewLegCooldown();
    for (int i = 0; i < partsPerLeg; ++i) {
        const float grow = mv::range(world().random(), minGrowCoef, maxGrowCoef);
        RequestLeg(foot, legResolution, maxLegDistance, grow, this, lifeTime);
        // Initialize has already counted this strand, so from 16 of 20 the fourth one ends the
        // loop.
        if (legCount >= maxLegs) break;
    }
}

void Mimic::RequestLeg(Vec3 footPosition, int resolution, float releaseDistance, float growCoef, Mimic* mimic,
                       float lifeTime) {
    SceneObject* leg = nullptr;
    while (!leg && !availableLegPool.empty()) {
        leg = availableLegPool.back().get();  // null if something removed it meanwhile
        availableLegPool.pop_back();
    }
    if (!leg) {
        if (!legPrefab) return;
        leg = world().instantiate(*legPrefab, transform().position(), quat::identity);
        if (!leg) return;
    }
    leg->setActive(true);
    if (Leg* strand = leg->get<Leg>()) strand->Initialize(footPosition, resolution, releaseDistance, growCoef, mimic, lifeTime);
    // A withdrawing strand finds its owner through this parent link to lower legCount; without it
    // the count would stay up and block planting.
    if (mimic) leg->transform().setParent(&mimic->transform(), true);
}

// The strand has left both counters by now, so only its object is stored; it keeps its parent and
// its progression.
void Mimic::RecycleLeg(SceneObject* leg) {
    if (!leg) return;
    availableLegPool.emplace_back(leg);
    leg->setActive(false);
}

void Mimic::reflect(TypeBuilder<Mimic>& t) {
    t.field("legPrefab", &Mimic::legPrefab);
    t.field("numberOfLegs", &Mimic::numberOfLegs);
    t.field("partsPerLeg", &Mimic::partsPerLeg);
    t.field("maxLegs", &Mimic::maxLegs);
    t.field("legCount", &Mimic::legCount);
    t.field("deployedLegs", &Mimic::deployedLegs);
    t.field("minimumAnchoredLegs", &Mimic::minimumAnchoredLegs);
    t.field("minimumAnchoredParts", &Mimic::minimumAnchoredParts);
    t.field("minLegLifetime", &Mimic::minLegLifetime);
    t.field("maxLegLifetime", &Mimic::maxLegLifetime);
    t.field("legPlacerOrigin", &Mimic::legPlacerOrigin);
    t.field("newLegRadius", &Mimic::newLegRadius);
    t.field("minLegDistance", &Mimic::minLegDistance);
    t.field("maxLegDistance", &Mimic::maxLegDistance);
    t.field("legResolution", &Mimic::legResolution);
    t.field("minGrowCoef", &Mimic::minGrowCoef);
    t.field("maxGrowCoef", &Mimic::maxGrowCoef);
    t.field("newLegCooldown", &Mimic::newLegCooldown);
    t.field("canCreateLeg", &Mimic::canCreateLeg);
    t.field("availableLegPool", &Mimic::availableLegPool);
    t.field("velocity", &Mimic::velocity);
    t.op("ResetMimic", &Mimic::ResetMimic);
    t.op("NewLegCooldown", &Mimic::startNewLegCooldown);
    t.op("RecycleLeg", &Mimic::RecycleLeg);
}
REGISTER_COMPONENT(Mimic)
