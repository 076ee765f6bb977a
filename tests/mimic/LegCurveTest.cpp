#include "mimic/Leg.h"
#include "tests/mimic/MimicTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace mimic_test;

namespace {

std::vector<Vec3> eightHandles() {
    return {{0, 0.8f, 0}, {0.5f, 1.5f, 0.2f}, {1.2f, 2.4f, 0.1f}, {2, 2, -0.3f},
            {3, 1.4f, 0.2f}, {3.8f, 0.7f, 0}, {4.5f, 0.05f, 0}, {4.7f, 0, 0.4f}};
}

}  // namespace

TEST(LegCurve, SampleCountsFollowTheAccumulatedFloatParameter) {
    struct Case {
        float t;
        int resolution;
        size_t points;
    };
    // 40 additions of 1/40 in 32 bits stay just below 1, so the full curve has one sample more
    // than a computed i / 40 would give; 20 of them drift just above 0.5.
    const Case cases[] = {{1.0f, 40, 42}, {0.99f, 40, 41}, {0.0f, 40, 2}, {0.5f, 40, 21}, {1.0f, 4, 6}};
    for (const Case& c : cases) {
        auto points = Leg::GetSamplePoints(eightHandles(), c.resolution, c.t);
        EXPECT_EQ(points.size(), c.points) << "t " << c.t << ", resolution " << c.resolution;
    }
}

TEST(LegCurve, CurveRunsFromTheFirstHandleToTheLast) {
    auto h = eightHandles();
    auto full = Leg::GetSamplePoints(h, 40, 1.0f);
    EXPECT_EQ(full.front(), h.front());
    EXPECT_EQ(full.back(), h.back());
    auto none = Leg::GetSamplePoints(h, 40, 0.0f);
    EXPECT_EQ(none[0], h[0]);
    EXPECT_EQ(none[1], h[0]);
}

TEST(LegCurve, PointOnCurveIsTheRepeatedInterpolationAndClampsItsParameter) {
    // Three handles: the quadratic (1−t)²a + 2t(1−t)b + t²c.
    std::vector<Vec3> h{{0, 0, 0}, {1, 2, 0}, {2, 0, 4}};
    auto copy = h;
    Vec3 mid = Leg::GetPointOnCurve(copy, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    EXPECT_FLOAT_EQ(mid.y, 1.0f);
    EXPECT_FLOAT_EQ(mid.z, 1.0f);
    copy = h;
    EXPECT_EQ(Leg::GetPointOnCurve(copy, 7.0f), h[2]);
    copy = h;
    EXPECT_EQ(Leg::GetPointOnCurve(copy, -1.0f), h[0]);
    // The array is used as scratch: callers pass a copy.
    copy = h;
    Leg::GetPointOnCurve(copy, 0.5f);
    EXPECT_NE(copy, h);
}

TEST(LegCurve, ReusedBuffersGiveTheSamePointsAsFreshOnes) {
    std::vector<Vec3> scratch, out;
    auto h = eightHandles();
    for (float t : {1.0f, 0.3f, 0.99f}) {
        Leg::sampleInto(h, 40, t, scratch, out);
        EXPECT_EQ(out, Leg::GetSamplePoints(h, 40, t)) << t;
    }
}

TEST(LegCurve, ResolutionBelowOneSamplesOnlyTheStartAndTheEnd) {
    for (int resolution : {0, -3}) {
        auto points = Leg::GetSamplePoints(eightHandles(), resolution, 0.7f);
        ASSERT_EQ(points.size(), 2u) << resolution;
        EXPECT_EQ(points[0], eightHandles()[0]);
    }
}

// Samples are worked out several at a time: each must still be exactly the repeated interpolation
// at its own accumulated parameter, whatever the handle count (more than sixteen take another way).
TEST(LegCurve, EverySampleIsThePointOnTheCurveAtItsParameter) {
    for (size_t count : {size_t(3), size_t(8), size_t(11), size_t(16), size_t(20)}) {
        std::vector<Vec3> h;
        for (size_t i = 0; i < count; ++i) h.push_back({float(i), std::sin(float(i)), 0.3f * float(i % 3)});
        for (float t : {1.0f, 0.37f, 0.0f}) {
            const auto points = Leg::GetSamplePoints(h, 40, t);
            float s = 0;
            for (size_t i = 0; i < points.size(); ++i, s += 1.0f / 40.0f) {
                auto copy = h;
                const Vec3 expected = Leg::GetPointOnCurve(copy, i + 1 == points.size() ? t : s);
                EXPECT_EQ(points[i], expected) << count << " handles, t " << t << ", sample " << i;
            }
        }
    }
}
