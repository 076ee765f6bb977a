/*
 * Checks how the movement component turns input into a smoothed velocity, hands that velocity to
 * its mimic and eases the body to a height above the ground. Each case builds a fresh world with a
 * disabled mimic, runs one frame so that the component can find it, resets the state and then
 * calls the move step by hand with a chosen frame time.
 */
#include "mimic/Movement.h"
#include "platform/physics/Collider.h"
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
    // With a full speed of 5, a frame of 0.1 s closes 0.4 of the gap, so 0 becomes 2. A frame of
    // 0.5 s would give a factor of 2, which has to be held at 1 or the velocity would overshoot 5.
    // Diagonal input is scaled to length 1, giving 2 * 0.7071 on each axis.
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

TEST(Movement, EasesTheBodyTowardsItsHeightAboveWhatARayFromFiveUpFinds) {
    struct Case {
        const char* what;
        float shelfTop;  // a ledge above the body, or 0 for none
        float y;         // the body's height after one step of 0.1 s from 3
    };
    // Ground at 0 gives a target of 0.8, and 0.4 of the way there from 3 is 2.12. The ray starts
    // at 3 + 5 = 8, so a ledge top at 7.5 is hit and draws the body up to 5.12, while one at 8.5
    // lies above the start.
    const Case cases[] = {
        {"the floor below", 0, 3 + (0.8f - 3) * 0.4f},
        {"a ledge less than five above", 7.5f, 3 + (8.3f - 3) * 0.4f},
        {"a ledge more than five above is missed", 8.5f, 3 + (0.8f - 3) * 0.4f},
    };
    for (const Case& c : cases) {
        Body b;
        {
            auto batch = b.w.deferCreation();
            SceneObject* floor = b.w.createObject("Floor");
            floor->transform().setPosition(Vec3(0, -0.1f, 0));
            floor->transform().setLocalScale(Vec3(50, 0.2f, 50));
            floor->add<BoxCollider>();
            if (c.shelfTop > 0) {
                SceneObject* shelf = b.w.createObject("Ledge");
                shelf->transform().setPosition(Vec3(0, c.shelfTop - 0.1f, 0));
                shelf->transform().setLocalScale(Vec3(4, 0.2f, 4));
                shelf->add<BoxCollider>();
            }
        }
        b.w.step(kFrame);  // finds its mimic
        // The frame above may have moved the body, so its height is set again; the off-centre x
        // and z show that only the height is eased.
        b.m->transform().setPosition(Vec3(0.5f, 3, -0.5f));
        b.mv->velocity = Vec3(0);
        b.mv->move(0, 0, 0.1f);
        const Vec3 at = b.m->transform().position();
        EXPECT_NEAR(at.y, c.y, 1e-4f) << c.what;
        EXPECT_NEAR(at.x, 0.5f, 1e-6f) << c.what;
        EXPECT_NEAR(at.z, -0.5f, 1e-6f) << c.what;
    }
}

TEST(Movement, IsRegisteredWithItsFields) {
    const TypeInfo* info = Registry::instance().find("Movement");
    ASSERT_NE(info, nullptr);
    for (const char* f : {"height", "speed", "velocity", "velocityLerpCoef", "myMimic"})
        EXPECT_NE(info->field(f), nullptr) << f;
}
