/*
 * Checks how a mimic sets its limits, chooses feet, plants strands in groups with a pause between
 * them, and reuses strands through its pool. Some tests use a mimic that plants nothing and call
 * ResetMimic, candidateFoot, RequestLeg or RecycleLeg directly; others pass true to makeMimic and
 * let world steps drive it. For the latter the first step runs the reset, which clears the
 * counters and draws a new velocity, so values a test wants to keep must be set after that step.
 */
#include "mimic/Mimic.h"
#include "tests/mimic/MimicTestWorld.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>

using namespace engine;
using namespace mimic_test;

// The limits are products of the group settings: 3 groups of 5 parts give 15, 2 anchored groups of
// 5 give 10, and the release distance is 2.1 times the radius, here 4.2. The counters start at
// nonzero values so that clearing them can be seen.
TEST(Mimic, ResetSetsTheLimitsFromTheGroupsAndRandomisesAFlatVelocity) {
    World w(7);
    Mimic* m = makeMimic(w, Vec3(0));
    m->legCount = 3;
    m->deployedLegs = 2;
    m->numberOfLegs = 3;
    m->partsPerLeg = 5;
    m->minimumAnchoredLegs = 2;
    m->newLegRadius = 2;
    m->ResetMimic();
    EXPECT_EQ(m->legCount, 0);
    EXPECT_EQ(m->deployedLegs, 0);
    EXPECT_EQ(m->maxLegs, 15);
    EXPECT_EQ(m->minimumAnchoredParts, 10);
    EXPECT_FLOAT_EQ(m->maxLegDistance, 4.2f);
    EXPECT_EQ(m->velocity.y, 0.0f);
    EXPECT_LE(glm::length(m->velocity), 1.0f);
}

TEST(Mimic, CandidateFeetFollowThePlacementRules) {
    struct Case {
        const char* what;
        Vec3 velocity;
        Vec3 origin;  // legPlacerOrigin
        float radius;
        Vec2 c;
        Vec3 foot;
    };
    // The order of the rules matters. In the 45-degree case the foot starts at (3 − 1.5, 2.4) =
    // (1.5, 2.4), is pushed out to 4.5 as about (2.385, 3.816), and is then averaged with (4.5,
    // 0), the point equally far along the travel, giving (3.4425, 1.908). In the cases that do not
    // mirror, −3 becomes −4.5 and averages with 4.5 to 0, so a bent foot may end nearer than the
    // minimum distance.
    const Case cases[] = {
        {"zero velocity pushes the foot out to the minimum distance", {0, 0, 0}, {0, 0, 0}, 3, {0.6f, -0.8f}, {2.7f, 0, -3.6f}},
        {"a fast body mirrors a foot behind it", {2, 0, 0}, {-3, 0, 0}, 3, {0, 0}, {4.5f, 0, 0}},
        {"a body at speed 1 does not mirror", {1, 0, 0}, {-3, 0, 0}, 3, {0, 0}, {0, 0, 0}},
        {"a slow body does not mirror", {0.5f, 0, 0}, {-3, 0, 0}, 3, {0, 0}, {0, 0, 0}},
        {"a foot more than 45 degrees aside bends half way to the travel", {0.5f, 0, 0}, {3, 0, 0}, 3, {-0.5f, 0.8f},
         {3.4424976f, 0, 1.9079962f}},
        {"an origin beyond the minimum distance keeps the foot", {3, 0, 0}, {5, 0, 0}, 5, {0, 0}, {5, 0, 0}},
    };
    World w;
    Mimic* m = makeMimic(w, Vec3(0));
    for (const Case& c : cases) {
        m->velocity = c.velocity;
        m->legPlacerOrigin = c.origin;
        m->newLegRadius = c.radius;
        Vec3 f = m->candidateFoot(Vec3(0), c.c);
        EXPECT_NEAR(f.x, c.foot.x, 1e-5f) << c.what;
        EXPECT_NEAR(f.y, c.foot.y, 1e-5f) << c.what;
        EXPECT_NEAR(f.z, c.foot.z, 1e-5f) << c.what;
    }
}

TEST(Mimic, AtZeroVelocityEveryFootLiesExactlyAtTheMinimumDistanceInARandomDirection) {
    World w(3);
    // The body is away from the world's zero point, so a distance measured from the wrong place
    // would fail.
    const Vec3 body(1, 0.8f, -2);
    Mimic* m = makeMimic(w, body);
    m->velocity = Vec3(0);
    m->legPlacerOrigin = body;
    float minX = 10, maxX = -10;
    for (int i = 0; i < 200; ++i) {
        Vec2 c = w.random().insideUnitCircle();
        // A draw this close to the centre gives hardly any direction to push the foot along, so it
        // is skipped.
        if (glm::length(c) < 1e-3f) continue;
        Vec3 f = m->candidateFoot(body, c);
        EXPECT_NEAR(glm::length(Vec2(f.x - body.x, f.z - body.z)), 4.5f, 1e-4f);
        minX = std::min(minX, f.x - body.x);
        maxX = std::max(maxX, f.x - body.x);
    }
    // The direction must vary: feet at distance 4.5 have to come close to both ends of the x
    // range.
    EXPECT_LT(minX, -4.0f);
    EXPECT_GT(maxX, 4.0f);
}

// With a limit of 20, 16 alive leave room for a group of 4, but 17 would make 21, so nothing is
// planted, not even the three that would fit.
TEST(Mimic, PlantsAGroupOnlyWhenAWholeGroupFits) {
    struct Case {
        int alive;
        int after;
    };
    for (Case c : {Case{16, 20}, Case{17, 17}, Case{0, 4}}) {
        World w;
        Mimic* m = makeMimic(w, Vec3(0, 0.8f, 0), true);
        m->canCreateLeg = false;
        w.step(kFrame);  // the reset runs; nothing planted
        // Only the counter is raised, with no strands behind it, so the active strands counted
        // below are just the newly planted ones: 4, 0 and 4.
        m->legCount = c.alive;
        m->canCreateLeg = true;
        w.step(kFrame);
        EXPECT_EQ(m->legCount, c.after) << c.alive << " alive";
        EXPECT_EQ(activeStrands(*m), c.after - c.alive) << c.alive << " alive";
        // The right side is true when nothing was planted, and then planting must still be allowed
        // for the next step.
        EXPECT_EQ(m->canCreateLeg, c.after == c.alive) << "the pause starts with a planting";
    }
}

TEST(Mimic, AGroupSharesItsFootAndLifetimeAndThePauseHoldsTheNext) {
    World w(11);
    Mimic* m = makeMimic(w, Vec3(0, 0.8f, 0), true);
    w.step(kFrame);
    auto strands = strandsOf(*m);
    ASSERT_EQ(strands.size(), 4u);
    EXPECT_EQ(strands[0]->footPosition, Vec3(0)) << "no ground under the candidate: the world's zero point";
    for (Leg* l : strands) {
        EXPECT_EQ(l->footPosition, strands[0]->footPosition);
        EXPECT_EQ(&l->object().parent()->transform(), &m->transform()) << "strands are children of the mimic";
        EXPECT_GE(l->growCoef, 4.5f);
        EXPECT_LE(l->growCoef, 6.5f);
    }
    EXPECT_FALSE(m->canCreateLeg);
    // The first group is one frame old here. After 0.25 s the pause still holds; 0.1 s later
    // exactly one more group has come.
    w.runGameSeconds(0.25);
    EXPECT_EQ(m->legCount, 4);
    w.runGameSeconds(0.1);
    EXPECT_EQ(m->legCount, 8);
}

// The pool works as a stack: strand 0 is recycled first and strand 1 second, so the next request
// takes strand 1 and leaves strand 0 inactive.
TEST(Mimic, TheLastRecycledStrandIsReusedFirst) {
    World w;
    Mimic* m = makeMimic(w, Vec3(0, 0.8f, 0));
    m->RequestLeg(Vec3(4, 0, 0), 40, 6.3f, 5, m, 10);
    m->RequestLeg(Vec3(4, 0, 0), 40, 6.3f, 5, m, 10);
    auto strands = strandsOf(*m);
    ASSERT_EQ(strands.size(), 2u);
    EXPECT_EQ(m->legCount, 2);
    m->RecycleLeg(&strands[0]->object());
    m->RecycleLeg(&strands[1]->object());
    EXPECT_FALSE(strands[1]->object().activeSelf());
    ASSERT_EQ(m->availableLegPool.size(), 2u);

    m->RequestLeg(Vec3(-4, 0, 0), 40, 6.3f, 5, m, 10);
    EXPECT_TRUE(strands[1]->object().activeSelf());
    EXPECT_FALSE(strands[0]->object().activeSelf());
    EXPECT_EQ(strands[1]->footPosition, Vec3(-4, 0, 0));
    EXPECT_EQ(m->availableLegPool.size(), 1u);
    EXPECT_EQ(strandsOf(*m).size(), 2u) << "no new object while the pool has one";
}

TEST(Mimic, ASecondMimicRemovesTheFirstOnesLiveStrandsAndLeavesItsPoolAndCounters) {
    World w;
    Mimic* first = makeMimic(w, Vec3(0, 0.8f, 0), true);
    w.step(kFrame);
    ASSERT_EQ(activeStrands(*first), 4);
    Leg* pooled = strandsOf(*first)[0];
    // One strand is pooled by hand so that the first mimic has both kinds when the second resets:
    // one pooled and three live.
    first->RecycleLeg(&pooled->object());
    Mimic* second = makeMimic(w, Vec3(20, 0.8f, 0), true);
    w.step(kFrame);
    EXPECT_EQ(strandsOf(*first), std::vector<Leg*>{pooled}) << "only live strands go";
    ASSERT_EQ(first->availableLegPool.size(), 1u);
    EXPECT_EQ(first->availableLegPool[0].get(), &pooled->object());
    // Neither recycling by hand nor removal by another mimic lowers the count, so it stays at 4.
    // The pause after the first group keeps this mimic from planting in the same step.
    EXPECT_EQ(first->legCount, 4);
    EXPECT_EQ(activeStrands(*second), 4) << "its own first group comes after its reset";
}

// Data and callers that use these names as text depend on them, so a renamed member has to be
// changed here too.
TEST(Mimic, IsRegisteredWithItsFieldsAndOperations) {
    const TypeInfo* info = Registry::instance().find("Mimic");
    ASSERT_NE(info, nullptr);
    for (const char* f : {"legPrefab", "numberOfLegs", "partsPerLeg", "maxLegs", "legCount", "deployedLegs",
                          "minimumAnchoredLegs", "minimumAnchoredParts", "minLegLifetime", "maxLegLifetime",
                          "legPlacerOrigin", "newLegRadius", "minLegDistance", "maxLegDistance", "legResolution",
                          "minGrowCoef", "maxGrowCoef", "newLegCooldown", "canCreateLeg", "availableLegPool", "velocity"})
        EXPECT_NE(info->field(f), nullptr) << f;
    for (const char* op : {"ResetMimic", "NewLegCooldown", "RecycleLeg"}) EXPECT_NE(info->op(op), nullptr) << op;
}

// The product of two such values would overflow a signed int, which is undefined in C++. The
// expected results show that each factor is limited before the multiplication; limiting the
// product afterwards would be too late.
TEST(Mimic, CountsFromDataAreHeldToTheirLimitsSoTheProductsFit) {
    World w(7);
    Mimic* m = makeMimic(w, Vec3(0));
    m->numberOfLegs = std::numeric_limits<int>::max();
    m->partsPerLeg = std::numeric_limits<int>::max();
    m->minimumAnchoredLegs = std::numeric_limits<int>::max();
    m->ResetMimic();
    EXPECT_EQ(m->maxLegs, Mimic::kMaxGroups * Mimic::kMaxPartsPerLeg);
    EXPECT_EQ(m->minimumAnchoredParts, Mimic::kMaxPartsPerLeg * Mimic::kMaxGroups);
}
