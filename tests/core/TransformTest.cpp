/*
 * Pins down the conventions of rotations and of the object hierarchy: which way positive angles
 * turn, how a child's pose follows from its parent's, and what re-parenting keeps. Expected poses
 * come from simple numbers or, for the cached world matrix, from a second calculation that uses
 * only local values.
 */
#include "platform/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <functional>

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
    // Positive yaw turns right, positive pitch looks down, and positive roll lifts the right side.
    expectNear(quat::euler({0, 90, 0}) * vec::forward, vec::right);
    expectNear(quat::euler({90, 0, 0}) * vec::forward, vec::down);
    expectNear(quat::euler({0, 0, 90}) * vec::right, vec::up);
}

TEST(Transform, EulerAnglesRoundTripInZeroTo360) {
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 180, 5), Vec3(0, 270, 0), Vec3(45, 0, 300)}) {
        Vec3 back = quat::toEuler(quat::euler(e));
        // Different angle triples can describe the same turn, so the rotations are compared rather
        // than the numbers.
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
    // The child's local (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees to (2, 0, 0), then
    // moved by the parent's (1, 0, 0) to give (3, 0, 0).
    expectNear(c->transform().position(), {3, 0, 0});
    expectNear(c->transform().forward(), vec::right);
    c->transform().setPosition({1, 5, 0});
    // The way back: (1, 5, 0) less the parent's position is (0, 5, 0), the turn about up leaves it
    // alone, and dividing by the scale of 2 gives 2.5.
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
    // Without a second argument setParent keeps the world pose and recalculates the local one;
    // passing false, as further down, keeps the local values instead.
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
    // From (1, 0, 1) this target lies straight along negative x, so forward must become left.
    o->transform().lookAt(Vec3(-3, 0, 1));
    expectNear(o->transform().forward(), vec::left);
    expectNear(o->transform().up(), vec::up);
}

// The world matrix is cached: every change anywhere up the chain must show at once.
TEST(Transform, WorldMatricesFollowEveryChangeUpTheChain) {
    World w;
    auto* a = w.createObject("A");
    auto* b = w.createObject("B", a);
    auto* c = w.createObject("C", b);
    auto* other = w.createObject("Other");
    other->transform().setPosition({0, 7, 0});
    c->transform().setLocalPosition({0, 0, 1});
    // Rebuilds the world matrix from local values alone, so a stale cache cannot leak into it.
    // Walking from the object to the root, each ancestor's matrix goes on the left, and within one
    // object scale applies first, then rotation, then translation.
    auto expected = [&] {
        Mat4 m(1);
        for (Transform* t = &c->transform(); t; t = t->parent()) {
            Mat4 local = glm::translate(Mat4(1), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                         glm::scale(Mat4(1), t->localScale());
            m = local * m;
        }
        return m;
    };
    // The changes pile up in this order on one hierarchy. Moving the new grandparent only affects
    // c because b was put under it one step earlier, and the last step cuts c loose from both.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"grandparent moved", [&] { a->transform().setPosition({3, 0, 0}); }},
        {"grandparent turned", [&] { a->transform().setEulerAngles({0, 90, 0}); }},
        {"parent scaled", [&] { b->transform().setLocalScale({2, 1, 1}); }},
        {"parent moved in local space", [&] { b->transform().setLocalPosition({0, 1, 0}); }},
        {"itself turned", [&] { c->transform().rotate({30, 0, 0}); }},
        {"parent re-parented", [&] { b->transform().setParent(&other->transform(), false); }},
        {"new grandparent moved", [&] { other->transform().setPosition({0, -2, 4}); }},
        {"taken to the root", [&] { c->transform().setParent(nullptr, false); }},
    };
    for (auto& [what, change] : changes) {
        (void)c->transform().localToWorld();  // cached before the change
        change();
        // Read before the expected matrix is worked out, directly after the change.
        const Mat4 got = c->transform().localToWorld();
        const Mat4 want = expected();
        // glm matrices are indexed by column first, then row.
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) EXPECT_NEAR(got[col][row], want[col][row], 1e-5f) << what;
    }
}
