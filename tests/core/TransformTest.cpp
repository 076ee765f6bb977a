#include "platform/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Transform, PositiveTurnAboutUpTurnsForwardTowardsRight) {
    expectNear(quat::euler({0, 90, 0}) * vec::forward, vec::right);
    expectNear(quat::euler({90, 0, 0}) * vec::forward, vec::down);
    expectNear(quat::euler({0, 0, 90}) * vec::right, vec::up);
}

TEST(Transform, EulerAnglesRoundTripInZeroTo360) {
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 180, 5), Vec3(0, 270, 0), Vec3(45, 0, 300)}) {
        Vec3 back = quat::toEuler(quat::euler(e));
        EXPECT_LT(quat::angle(quat::euler(back), quat::euler(e)), 0.01f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    expectNear(quat::toEuler(quat::euler({10, 20, 30})), {10, 20, 30}, 1e-3f);
}

TEST(Transform, ChildWorldPoseFollowsParent) {
    World w;
    auto* p = w.createObject("P");
    auto* c = w.createObject("C", p);
    p->transform().setPosition({1, 0, 0});
    p->transform().setEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});
    c->transform().setLocalPosition({0, 0, 1});
    expectNear(c->transform().position(), {3, 0, 0});
    expectNear(c->transform().forward(), vec::right);
    c->transform().setPosition({1, 5, 0});
    expectNear(c->transform().localPosition(), {0, 2.5f, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPose) {
    World w;
    auto* a = w.createObject("A");
    auto* b = w.createObject("B");
    auto* c = w.createObject("C", a);
    a->transform().setPosition({5, 0, 0});
    b->transform().setPosition({0, 3, 0});
    b->transform().setEulerAngles({0, 45, 0});
    c->transform().setLocalPosition({1, 1, 1});
    Vec3 before = c->transform().position();
    Quat rot = c->transform().rotation();
    c->transform().setParent(&b->transform());
    expectNear(c->transform().position(), before);
    EXPECT_LT(quat::angle(c->transform().rotation(), rot), 0.01f);
    EXPECT_EQ(b->transform().child(0), &c->transform());
    EXPECT_EQ(a->childCount(), 0u);
    c->transform().setParent(nullptr, false);
    expectNear(c->transform().position(), c->transform().localPosition());
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
    World w;
    auto* o = w.createObject("O");
    o->transform().setPosition({1, 0, 1});
    o->transform().lookAt(Vec3(1, 0, 5));
    expectNear(o->transform().forward(), vec::forward);
    o->transform().lookAt(Vec3(-3, 0, 1));
    expectNear(o->transform().forward(), vec::left);
    expectNear(o->transform().up(), vec::up);
}
