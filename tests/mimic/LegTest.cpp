/*
 * Checks one leg strand on its own: its shape, its growth, the turning of its offsets, and the
 * conditions under which it lets go and returns to its mimic's pool. Most tests build a OneStrand,
 * write the public fields of the strand or its mimic by hand, step the world, and read back the
 * strand, the mimic's counters and the line renderer. A step itself turns offsets and moves the
 * phase and the progression, so a value meant for one exact calculation has to be set after the
 * last step before it.
 */
#include "mimic/Leg.h"
#include "tests/mimic/MimicTestWorld.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;
using namespace mimic_test;

namespace {

// One strand of a mimic that plants nothing by itself, so a test sets every condition by hand.
struct OneStrand {
    // The world owns the objects that the two plain pointers below refer to, so they are usable
    // only as long as this fixture lives.
    World w{5};
    Mimic* m = nullptr;
    Leg* leg = nullptr;

    // The defaults keep the strand still: growth rate 0 holds its progression at 0, and a lifetime
    // of 100 s outlasts the test runs that rely on it.
    explicit OneStrand(float growCoef = 0, float lifeTime = 100, Vec3 foot = Vec3(4, 0, 0)) {
        m = makeMimic(w, Vec3(0, 0.8f, 0));
        // The release distance is measured from this point, not from the body's transform, so it
        // is set here along with the body.
        m->legPlacerOrigin = Vec3(0, 0.8f, 0);
        m->RequestLeg(foot, 40, m->maxLegDistance, growCoef, m, lifeTime);
        // at() throws if the request made no strand, so a test stops here and does not run on with
        // a bad pointer.
        leg = strandsOf(*m).at(0);
    }
    LineRenderer& line() { return *leg->object().get<LineRenderer>(); }
};

}  // namespace

TEST(Leg, InitializeCountsTheStrandAndDrawsItsShape) {
    OneStrand s;
    Leg& l = *s.leg;
    EXPECT_EQ(s.m->legCount, 1);
    EXPECT_EQ(l.handles.size(), 8u);
    EXPECT_EQ(l.handleOffsets.size(), 6u);
    // The bounds are the offset radii, widened by 1e-5 because the length is computed again from
    // rounded components.
    for (Vec3 o : l.handleOffsets) {
        EXPECT_GE(glm::length(o), 0.2f - 1e-5f);
        EXPECT_LE(glm::length(o), 0.5f + 1e-5f);
    }
    EXPECT_GE(l.legHeight, 1.0f);
    EXPECT_LE(l.legHeight, 2.0f);
    EXPECT_EQ(l.rotationSign, 1.0f);
    EXPECT_EQ(l.growTarget, 1.0f);
    EXPECT_FALSE(l.canDie);
    EXPECT_FALSE(l.isDeployed);
    EXPECT_EQ(l.handles[0], Vec3(0, 0.8f, 0));
    // The foot was requested at height 0; its handle sits 0.05 above it.
    EXPECT_EQ(l.handles[6], Vec3(4, 0.05f, 0));
    EXPECT_EQ(l.handles[7], Vec3(0)) << "no ground under the foot: the curve ends at the world's zero point";
}

// With zero offsets the handles lie on two straight lines, body to knee and knee to foot. The knee
// is 0.4 of the way along x, at 1.6, so handle 1 is at 0.8 and handles 3 to 5 are at about 2.2,
// 2.8 and 3.4. The comparisons are exact, so the expressions here must round just as Sethandles
// does; reordering the arithmetic on either side can fail the test.
TEST(Leg, HandlesHangOffTheKneeWithTheirOffsets) {
    OneStrand s;
    Leg& l = *s.leg;
    for (Vec3& o : l.handleOffsets) o = Vec3(0);  // zero offsets stay zero under any turn
    l.Sethandles();
    const Vec3 h0(0, 0.8f, 0), h6(4, 0.05f, 0);
    Vec3 knee = h0 + (h6 - h0) * 0.4f;
    // The knee's height replaces the interpolated one: it is counted from the body's handle, not
    // from the line to the foot.
    knee.y = h0.y + l.legHeight;
    EXPECT_EQ(l.handles[2], knee);
    EXPECT_EQ(l.handles[1], h0 + (knee - h0) * 0.5f);
    EXPECT_EQ(l.handles[3], knee + (h6 - knee) * 0.25f);
    EXPECT_EQ(l.handles[4], knee + (h6 - knee) * 0.5f);
    EXPECT_EQ(l.handles[5], knee + (h6 - knee) * 0.75f);
}

TEST(Leg, OffsetsTurnAboutTheHandleChordsEveryStep) {
    OneStrand s;
    Leg& l = *s.leg;
    l.oscillationSpeed = 0;
    l.rotationSpeed = 0;  // one degree per step, exactly
    const auto before = l.handleOffsets;
    s.w.step(kFrame);
    for (size_t i = 0; i < 5; ++i) {
        // A turn about an axis keeps the length, so drift beyond rounding would mean the offset
        // was scaled or moved as well.
        EXPECT_NEAR(glm::length(l.handleOffsets[i]), glm::length(before[i]), 1e-5f);
        EXPECT_NE(l.handleOffsets[i], before[i]) << i;
    }
    EXPECT_EQ(l.handleOffsets[5], before[5]) << "o5 is drawn and never used";
}

TEST(Leg, OffsetsTurnByTheSwingPlusOneDegreeAboutHalfTheChordTwoHandlesOn) {
    OneStrand s;
    Leg& l = *s.leg;
    s.w.step(kFrame);  // the frame time the turn reads
    l.rotationSpeed = 120;
    l.oscillationSpeed = 0;
    l.oscillationProgress = 60;  // cos 60° = 0.5
    l.handles = {{0, 0.8f, 0}, {0.5f, 1.5f, 0.2f}, {1.2f, 2.4f, 0.1f}, {2, 2, -0.3f},
                 {3, 1.4f, 0.2f}, {3.8f, 0.7f, 0}, {4.5f, 0.05f, 0}, {4.7f, 0, 0.4f}};
    const auto h = l.handles;
    const auto before = l.handleOffsets;
    // At 60 frames a second this is 120 / 60 × 0.5 + 1 = 2 degrees. The added degree does not
    // depend on the frame time.
    const float degrees = 120 * s.w.deltaTime() * 0.5f + 1;
    l.RotateHandleOffset();
    for (size_t i = 0; i < 5; ++i) {
        // Offset i turns about the chord from handle i to handle i + 2; for i = 0 that is (1.2,
        // 1.6, 0.1). Normalising removes the chord's length, so halving the chord would give the
        // same axis.
        Vec3 want = glm::angleAxis(glm::radians(degrees), glm::normalize(h[i + 2] - h[i])) * before[i];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(l.handleOffsets[i][c], want[c], 1e-5f) << i;
    }
    EXPECT_EQ(l.handleOffsets[5], before[5]);
    EXPECT_EQ(l.handles, h) << "the turn reads the handles and leaves them";
}

// One frame adds 600 / 60 = 10 degrees, so 355 becomes 365 and wraps to 5.
TEST(Leg, OscillationPhaseWrapsOnceAt360) {
    OneStrand s;
    Leg& l = *s.leg;
    l.oscillationSpeed = 600;
    l.oscillationProgress = 355;
    s.w.step(kFrame);  // + 10 degrees
    EXPECT_NEAR(l.oscillationProgress, 5.0f, 1e-3f);
}

// The line holds the samples up to the progression plus one end point. Progression 1 gives 41
// samples and the end, 0.99 stops after the sample near 0.975 and gives 40 and the end, and 0
// gives the start twice.
TEST(Leg, WritesItsGrownCurveIntoTheLine) {
    struct Case {
        float progression;
        size_t points;
    };
    for (Case c : {Case{1.0f, 42}, Case{0.99f, 41}, Case{0.0f, 2}}) {
        OneStrand s;  // growth rate 0 holds the progression
        s.leg->progression = c.progression;
        s.w.step(kFrame);
        EXPECT_EQ(s.line().points.size(), c.points) << c.progression;
        if (c.progression == 0.0f) {
            EXPECT_EQ(s.line().points[0], Vec3(0, 0.8f, 0));
            EXPECT_EQ(s.line().points[1], Vec3(0, 0.8f, 0));
        }
        if (c.progression == 1.0f) {
            EXPECT_EQ(s.line().points.back(), s.leg->handles[7]);
        }
    }
}

// Each step closes 6 / 60 = 0.1 of the remaining gap, so five steps leave 0.9 to the fifth power
// and the progression is about 0.41. Once the target is 0, a single step takes off a tenth; as the
// progression is at most 1, that already brings it down to 0.9 or less and ends the deployed
// state.
TEST(Leg, GrowsTowardsItsTargetAndCountsItselfDeployedPast0_9) {
    OneStrand s(6.0f);
    Leg& l = *s.leg;
    float last = 0;
    for (int i = 0; i < 5; ++i) {
        s.w.step(kFrame);
        EXPECT_GT(l.progression, last);
        last = l.progression;
    }
    EXPECT_NEAR(l.progression, 1 - std::pow(1 - 0.1f, 5.0f), 1e-5f);
    s.w.runGameSeconds(1);
    EXPECT_TRUE(l.isDeployed);
    EXPECT_EQ(s.m->deployedLegs, 1);
    l.growTarget = 0;
    s.w.step(kFrame);
    EXPECT_FALSE(l.isDeployed);
    EXPECT_EQ(s.m->deployedLegs, 0);
}

TEST(Leg, LetsGoByDistanceOnlyWhenAllowedAndEnoughStrandsAreAnchored) {
    struct Case {
        const char* what;
        float originX;  // foot at x = 4; release distance 6.3
        bool canDie;
        int deployed;   // minimumAnchoredParts is 8
        bool releases;
    };
    const Case cases[] = {
        {"far, allowed, more than the anchored minimum", 10.4f, true, 9, true},
        {"exactly the anchored minimum deployed", 10.4f, true, 8, false},
        {"before its minimum duration", 10.4f, false, 9, false},
        {"within the release distance", 10.2f, true, 9, false},
        {"far on the other side", -2.4f, true, 9, true},
    };
    for (const Case& c : cases) {
        OneStrand s;
        s.m->legPlacerOrigin = Vec3(c.originX, 50, 0);  // height does not count
        s.leg->canDie = c.canDie;
        // Growth rate 0 keeps the strand from counting itself as deployed, so the number written
        // here is the one the step sees.
        s.m->deployedLegs = c.deployed;
        s.w.step(kFrame);
        EXPECT_EQ(s.leg->growTarget, c.releases ? 0.0f : 1.0f) << c.what;
    }
}

TEST(Leg, MayLetGoByDistanceAfterItsMinimumDuration) {
    OneStrand s;
    s.w.runGameSeconds(0.9);
    EXPECT_FALSE(s.leg->canDie);
    s.w.runGameSeconds(0.2);
    EXPECT_TRUE(s.leg->canDie);
}

// The end of the lifetime is a lasting condition, not a single event: a strand held back at 7
// anchored lets go in the first step that finds 8. The threshold differs from the release by
// distance, which needs more than 8.
TEST(Leg, LifetimeEndsTheStrandUnlessTooFewAreAnchored) {
    OneStrand s(0, 2.0f);
    s.m->deployedLegs = 7;  // one fewer than the minimum
    s.w.runGameSeconds(3);
    EXPECT_EQ(s.leg->growTarget, 1.0f) << "held back while too few are anchored";
    s.m->deployedLegs = 8;
    s.w.step(kFrame);
    EXPECT_EQ(s.leg->growTarget, 0.0f);

    OneStrand t(0, 2.0f);
    t.m->deployedLegs = 8;
    t.w.runGameSeconds(1.9);
    EXPECT_EQ(t.leg->growTarget, 1.0f);
    t.w.runGameSeconds(0.2);
    EXPECT_EQ(t.leg->growTarget, 0.0f) << "exactly the minimum anchored: a strand whose time is up lets go";
}

TEST(Leg, WithdrawsLeavesTheCountThenReturnsToThePool) {
    OneStrand s(6.0f);
    Leg& l = *s.leg;
    s.w.runGameSeconds(1);
    ASSERT_GT(l.progression, 0.9f);
    // The target is set by hand because one strand alone can never reach the anchored minimum that
    // a release by age or distance asks for.
    l.growTarget = 0;
    // The strand loses a tenth per step and drops below one half after about seven steps. It
    // leaves the count in that very step, though it is still active and drawn.
    while (l.progression >= 0.5f) {
        EXPECT_EQ(s.m->legCount, 1);
        s.w.step(kFrame);
    }
    EXPECT_TRUE(l.object().activeSelf());
    EXPECT_EQ(s.m->legCount, 0);
    // The limit of 600 steps makes a strand that never returns fail the checks below instead of
    // looping for ever.
    for (int i = 0; i < 600 && l.object().activeSelf(); ++i) s.w.step(kFrame);
    EXPECT_FALSE(l.object().activeSelf());
    EXPECT_LT(l.progression, 0.05f);
    EXPECT_TRUE(s.line().points.empty());
    EXPECT_EQ(s.m->legCount, 0) << "left the count once only";
    ASSERT_EQ(s.m->availableLegPool.size(), 1u);
    EXPECT_EQ(s.m->availableLegPool[0].get(), &l.object());

    // A reused strand grows on from where it was pooled.
    float pooled = l.progression;
    // The pool holds just this strand, so the request reuses the same object and l stays valid. No
    // step follows, so the progression must be equal to the last bit.
    s.m->RequestLeg(Vec3(-3, 0, 0), 40, 6.3f, 0, s.m, 10);
    EXPECT_EQ(l.progression, pooled);
    EXPECT_EQ(l.growTarget, 1.0f);
    EXPECT_FALSE(l.isRemoved);
    EXPECT_EQ(s.m->legCount, 1);
}

// The names are looked up as text, so renaming a registered field or operation fails here and not
// at compile time.
TEST(Leg, IsRegisteredWithItsFieldsAndOperations) {
    const TypeInfo* info = Registry::instance().find("Leg");
    ASSERT_NE(info, nullptr);
    for (const char* f :
         {"myMimic", "isDeployed", "footPosition", "maxLegDistance", "legResolution", "legLine", "handlesCount",
          "legMinHeight", "legMaxHeight", "legHeight", "handles", "handleOffsetMinRadius", "handleOffsetMaxRadius",
          "handleOffsets", "finalFootDistance", "growCoef", "growTarget", "progression", "isRemoved", "canDie",
          "minDuration", "rotationSpeed", "minRotSpeed", "maxRotSpeed", "rotationSign", "oscillationSpeed",
          "minOscillationSpeed", "maxOscillationSpeed", "oscillationProgress"})
        EXPECT_NE(info->field(f), nullptr) << f;
    for (const char* op : {"Sethandles", "RotateHandleOffset", "WaitToDie", "WaitAndDie"})
        EXPECT_NE(info->op(op), nullptr) << op;
}

TEST(Leg, AHandleCountBeyondItsLimitMakesTheLimit) {
    World w{5};
    Mimic* m = makeMimic(w, Vec3(0, 0.8f, 0));
    m->RequestLeg(Vec3(4, 0, 0), std::numeric_limits<int>::max(), m->maxLegDistance, 1, m, 100);
    Leg* leg = strandsOf(*m).at(0);
    leg->handlesCount = std::numeric_limits<int>::max();
    // The strand was already set up by the request, so the new handle count takes effect only
    // through a second Initialize.
    leg->Initialize(Vec3(4, 0, 0), std::numeric_limits<int>::max(), m->maxLegDistance, 1, m, 100);
    EXPECT_EQ(leg->handles.size(), size_t(Leg::kMaxHandles));
    leg->progression = 1;
    w.step(1.0f / 60);
    // The 2 allows for the extra sample that rounding can add and for the end point, as resolution
    // 40 gives 42 points.
    EXPECT_LE(leg->object().get<LineRenderer>()->points.size(), size_t(Leg::kMaxLegResolution) + 2);
}
