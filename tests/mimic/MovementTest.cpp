#include "mimic/Movement.h"
#include "tests/mimic/MimicTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace mimic_test;

namespace {

struct Body {
    World w;
    Mimic* m = nullptr;
    Movement* mv = nullptr;
    Body() {
        m = makeMimic(w, Vec3(0, 3, 0));
        auto batch = w.deferCreation();
        mv = m->object().add<Movement>();
    }
};

}  // namespace

TEST(Movement, SmoothsTheVelocityTowardsTheInputAndMovesTheBody) {
    struct Case {
        const char* what;
        float h, v, dt;
        Vec3 velocity;
    };
    const Case cases[] = {
        {"a part of the way per frame", 1, 0, 0.1f, {2, 0, 0}},
        {"diagonal input is normalised", 1, 1, 0.1f, {1.4142135f, 0, 1.4142135f}},
        {"a long frame goes all the way", 0, -1, 0.5f, {0, 0, -5}},
        {"no input", 0, 0, 0.1f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Body b;
        b.w.step(kFrame);  // finds its mimic
        b.mv->velocity = Vec3(0);
        const Vec3 start = b.m->transform().position();
        b.mv->move(c.h, c.v, c.dt);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.mv->velocity[i], c.velocity[i], 1e-5f) << c.what;
            EXPECT_NEAR(b.m->velocity[i], c.velocity[i], 1e-5f) << c.what << ": the mimic gets a copy";
            EXPECT_NEAR(b.m->transform().position()[i], start[i] + c.velocity[i] * c.dt, 1e-5f)
                << c.what << ": nothing below, so the height stays";
        }
    }
}

TEST(Movement, IsRegisteredWithItsFields) {
    const TypeInfo* info = Registry::instance().find("Movement");
    ASSERT_NE(info, nullptr);
    for (const char* f : {"height", "speed", "velocity", "velocityLerpCoef", "myMimic"})
        EXPECT_NE(info->field(f), nullptr) << f;
}
