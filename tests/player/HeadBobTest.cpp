/*
 * Steps the head bob by hand and reads its settings from JSON. setup() has to come first, since it
 * takes the camera's local position as the base for the offsets. Each doHeadBob() call then
 * returns a position for the cycle as it stood and moves the cycle on, so results lag one call
 * behind.
 */
#include "player/HeadBob.h"

#include "platform/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(HeadBob, ReadsTheCurveAtBothCyclePositionsThenAdvancesThem) {
    World w;
    auto* cam = w.createObject("Camera");
    cam->transform().setLocalPosition({0.1f, 0.8f, 0.3f});
    HeadBob bob;
    bob.horizontalBobRange = 0.5f;
    bob.verticalBobRange = 0.25f;
    bob.bobCurve = Curve::linear(0, 0, 2, 2);  // the value is the cycle position
    bob.verticalToHorizontalRatio = 2;
    bob.setup(cam->transform(), 4);
    // value 10 over 0.2 s on an interval of 4 advances h by 0.5 and v by 1.0 per call.
    Vec3 p = bob.doHeadBob(10, 0.2f);
    // Both cycles start at 0, where the curve is 0, so X and Y are the base values. Z comes back
    // as 0, not the camera's 0.3.
    EXPECT_EQ(p, Vec3(0.1f, 0.8f, 0));
    p = bob.doHeadBob(10, 0.2f);
    EXPECT_NEAR(p.x, 0.1f + 0.5f * 0.5f, 1e-5f);
    EXPECT_NEAR(p.y, 0.8f + 1.0f * 0.25f, 1e-5f);
    bob.doHeadBob(10, 0.2f);
    EXPECT_NEAR(bob.cyclePositionY(), 1.0f, 1e-5f) << "3.0 passed the cycle of 2 and wrapped";
    EXPECT_NEAR(bob.cyclePositionX(), 1.5f, 1e-5f);
}

TEST(HeadBob, ReadsFromDataAndNamesWrongEntries) {
    HeadBob bob;
    World w;
    WorldRefs refs(w);
    FieldCodec<HeadBob>::read(bob, Json::parse(R"({"verticalBobRange": 0.3, "bobCurve": {"keys": [[0, 0], [1, 1]]}})"),
                              refs);
    EXPECT_FLOAT_EQ(bob.verticalBobRange, 0.3f);
    // The curve in the data replaces the default one, so its last key is at 1.
    EXPECT_FLOAT_EQ(bob.bobCurve.lastTime(), 1.0f);
    try {
        FieldCodec<HeadBob>::read(bob, Json::parse(R"({"verticalBobRang": 1})"), refs);
        FAIL();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("verticalBobRange"), std::string::npos) << e.what();
    }
}
