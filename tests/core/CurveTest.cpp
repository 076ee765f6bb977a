/*
 * Checks how a curve computes values between and beyond its keys, and how its keys pass through
 * JSON and back.
 */
#include "platform/core/Curve.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Curve, InterpolatesWithHermiteTangentsAndHoldsTheEndValuesBeyond) {
    // With zero tangents the curve eases between its keys as 2 * (3t² - 2t³). At t = 0.25 that is
    // 2 * (0.1875 - 0.03125) = 2 * 0.15625.
    Curve flat({{1, 2, 0, 0}, {0, 0, 0, 0}});  // given out of order
    Curve line = Curve::linear(0, 0, 2, 4);
    struct Case {
        const Curve* curve;
        float t, expected;
    };
    const Case cases[] = {
        {&flat, -1, 0},  {&flat, 0, 0},  {&flat, 0.5f, 1},  {&flat, 0.25f, 2 * 0.15625f},
        {&flat, 1, 2},   {&flat, 9, 2},  {&line, 0.5f, 1},  {&line, 1.5f, 3},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->evaluate(c.t), c.expected, 1e-5f) << "at " << c.t;
    EXPECT_EQ(Curve().evaluate(3), 0.0f);
    EXPECT_EQ(Curve::constant(7).evaluate(-3), 7.0f);
    EXPECT_FLOAT_EQ(flat.lastTime(), 1.0f);
}

TEST(Curve, ReadsAndWritesItsKeysAsDataAndExplainsBadKeys) {
    // Reading a field requires a resolver, but curve keys refer to nothing, so this one answers
    // null throughout.
    struct NoRefs : RefResolver {
        SceneObject* object(const std::string&) const override { return nullptr; }
        TemplateRef templateFile(const std::string&) const override { return nullptr; }
        TemplateRef templateOf(SceneObject&) const override { return nullptr; }
        std::shared_ptr<const Asset> asset(const std::string&, const std::string&) const override { return nullptr; }
    } refs;
    Curve c;
    FieldCodec<Curve>::read(c, Json::parse(R"({"keys": [[0, 1], [2, 3, 0.5, -0.5]]})"), refs);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c.keys()[1], (Keyframe{2, 3, 0.5f, -0.5f}));
    Curve back;
    FieldCodec<Curve>::read(back, FieldCodec<Curve>::write(c), refs);
    EXPECT_EQ(back, c);
    // Refused in turn: data that is not an object, a key without a value, a value that is not a
    // number, and an unknown field.
    for (const char* bad : {R"([1, 2])", R"({"keys": [[0]]})", R"({"keys": [[0, "a"]]})", R"({"keys": [], "x": 1})"}) {
        EXPECT_THROW(FieldCodec<Curve>::read(c, Json::parse(bad), refs), DataError) << bad;
    }
    // back still holds the keys c had before the loop, so equality shows that the failed reads
    // left c alone.
    EXPECT_EQ(back, c) << "a refused curve keeps its keys";
}
