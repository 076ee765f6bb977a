/*
 * Drives a CharacterMover through small scenes built with the fixture's helpers, then checks where
 * it ends up and what it reports. Most tests go through walk(), which pairs each move with one
 * physics step, so total travel is the per-step motion times the count. The expected numbers come
 * from the scene: a mover rests half its height above a surface and stops one radius short of a
 * wall. Contacts are read back through collisionFlags(), isGrounded() or a HitLog added to the
 * mover's own object.
 */
#include "PhysicsFixture.h"

#include <cmath>

using namespace engine;

namespace {
// Keeps the names of the objects hit, in order and with repeats, so tests search it for a name and
// don't compare the whole list.
struct HitLog : Component {
    std::vector<std::string> hits;
    void onControllerHit(const ControllerHit& h) override { hits.push_back(h.object()->name()); }
};

// Walks a mover with a little downward push each step, as a controller with gravity would.
void walk(PhysicsTest& t, CharacterMover* m, Vec3 perStep, int n) {
    // The 0.1 downward push is added to every move, so a mover that is clear of the ground sinks
    // 0.1 a step. Ten steps can therefore cover a drop of up to 1.0.
    for (int i = 0; i < n; ++i) {
        m->move(perStep + Vec3(0, -0.1f, 0));
        t.steps(1);
    }
}
}  // namespace

TEST_F(PhysicsTest, MoverRestsOnTheFloorAndIsGrounded) {
    floor();
    auto* m = mover({0, 1.5f, 0});
    // The feet start at 1.5 - 1 = 0.5 above the floor. Ten moves offer 1.0 of fall, so the mover
    // lands about half way through and the rest press it onto the floor.
    walk(*this, m, {0, 0, 0}, 10);
    EXPECT_TRUE(m->isGrounded());
    EXPECT_NEAR(m->object().transform().position().y, 1.0f, 0.03f);
    // An exact match: standing on open floor must not report a side contact as well.
    EXPECT_EQ(m->collisionFlags(), CollisionFlags::Below);
}

TEST_F(PhysicsTest, MoverStopsAtAWallAndSlidesAlongIt) {
    floor();
    box("Wall", {0, 1, 3}, {10, 2, 1});
    auto* m = mover({0, 1.0f, 0});
    auto* log = m->object().add<HitLog>();
    // Twenty moves of 0.2 ask for 4.0, well past the wall. Its near face is at 3 - 0.5 = 2.5, and
    // the radius of 0.5 holds the centre at 2.0.
    walk(*this, m, {0, 0, 0.2f}, 20);
    Vec3 p = m->object().transform().position();
    EXPECT_NEAR(p.z, 2.5f - 0.5f, 0.05f) << "stops at the wall";
    EXPECT_TRUE(any(m->collisionFlags() & CollisionFlags::Sides));
    EXPECT_NE(std::find(log->hits.begin(), log->hits.end(), "Wall"), log->hits.end());
    // Still pressed into the wall, the mover must lose only the Z part of each move. The X part
    // adds up in full, 10 * 0.1 = 1.0.
    walk(*this, m, {0.1f, 0, 0.1f}, 10);
    p = m->object().transform().position();
    EXPECT_NEAR(p.x, 1.0f, 0.05f) << "slides along it";
    EXPECT_NEAR(p.z, 2.0f, 0.05f);
}

TEST_F(PhysicsTest, MoverClimbsGentleSlopesAndStepsButNotSteepOnesOrHighLedges) {
    struct Case {
        const char* what;
        float slopeDegrees;  // 0: a step instead
        float stepHeight;
        bool climbs;
    };
    const Case cases[] = {
        {"a 30 degree slope", 30, 0, true},
        {"a 60 degree slope", 60, 0, false},
        {"a 0.25 step", 0, 0.25f, true},
        {"a 0.6 step", 0, 0.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own scene, so the last ramp or step and the last mover must go
        // first. Pointers from an earlier pass are not used after this.
        world.clear();
        floor();
        if (c.slopeDegrees > 0) {
            // Six long, its low end on the floor a unit ahead of the mover, rising away from it.
            float a = glm::radians(c.slopeDegrees);
            // The centre lies half the length up the slope from the low end at y 0, z 1. For 30
            // degrees that is y = 3 * 0.5 = 1.5 and z = 1 + 2.6 = 3.6.
            auto* ramp = box("Ramp", {0, 3 * std::sin(a), 1 + 3 * std::cos(a)}, {4, 0.2f, 6});
            ramp->transform().setEulerAngles({-c.slopeDegrees, 0, 0});
        } else {
            // Centred at half its height, the step stands on the floor. Its near face is at z = 4
            // - 2 = 2, so the mover touches it at about z 1.5, half way through the walk of 3.0.
            box("Step", {0, c.stepHeight / 2, 4}, {4, c.stepHeight, 4});
        }
        auto* m = mover({0, 1.0f, 0});
        walk(*this, m, {0, 0, 0.05f}, 60);
        float y = m->object().transform().position().y;
        // On flat floor the centre is at 1.0. The 0.25 step lifts it to about 1.25, just over the
        // 1.2 limit, and a climbed 0.6 step would give 1.6. Raising the limit above 1.25 would
        // fail the low step.
        if (c.climbs)
            EXPECT_GT(y, 1.2f);
        else
            EXPECT_LT(y, 1.1f);
        // Holds for the refused cases too: a mover that could not climb must still be standing,
        // not hanging on the obstacle.
        EXPECT_TRUE(m->isGrounded());
    }
}

TEST_F(PhysicsTest, MoverFallsOffALedgeOnlyAsFarAsItIsMoved) {
    // The ledge's top is at 0 and its edge at z = 1. The lower box has its top at -5, so a mover
    // resting there has its centre at -4.
    box("Ledge", {0, -0.5f, 0}, {2, 1, 2});
    box("Below", {0, -5.5f, 0}, {20, 1, 20});
    auto* m = mover({0, 1.0f, 0});
    walk(*this, m, {0, 0, 0}, 3);
    EXPECT_TRUE(m->isGrounded());
    // The walk ends at z = 2.0, a full radius clear of the edge. Twenty pushes can lower the mover
    // by 2.0 at most, so it must be found in the air, between the ledge and the lower floor.
    walk(*this, m, {0, 0, 0.1f}, 20);
    EXPECT_FALSE(m->isGrounded());
    float y = m->object().transform().position().y;
    EXPECT_LT(y, 1.0f);
    EXPECT_GT(y, -4.0f);
    // A hundred pushes allow 10 units of fall, more than the drop that is left, so the mover lands
    // and stays.
    walk(*this, m, {0, 0, 0}, 100);
    EXPECT_TRUE(m->isGrounded());
    EXPECT_NEAR(m->object().transform().position().y, -4.0f, 0.05f);
}

TEST_F(PhysicsTest, MoverVelocityIsTheAchievedDisplacementOverTheStep) {
    floor();
    // The near face is at 0.8 - 0.1 = 0.7 and the mover's front at 0.5, which leaves 0.2 of free
    // travel for the last part of the test.
    box("Wall", {0, 1, 0.8f}, {10, 2, 0.2f});
    auto* m = mover({0, 1.0f, 0});
    world.step(Time::kFixedStep);
    // Moves happen inside physics steps in the game; deltaTime is the step there.
    struct Driver : Component {
        CharacterMover* m;
        Vec3 motion;
        void onPhysicsStep() override { m->move(motion); }
    };
    auto* d = m->object().add<Driver>();
    // Both fields have to be set before the next step, because onPhysicsStep() uses them without a
    // check.
    d->m = m;
    d->motion = {0.1f, 0, 0};
    steps(1);
    EXPECT_NEAR(m->velocity().x, 0.1f / Time::kFixedStep, 1e-3f);
    d->motion = {0, 0, 0.5f};
    steps(1);
    // Only about 0.2 of the 0.5 asked for is free, or 40 percent, so the velocity must come out
    // under half of the requested speed.
    EXPECT_LT(m->velocity().z, 0.5f / Time::kFixedStep * 0.5f) << "the wall took most of the move";
}

TEST_F(PhysicsTest, AHeightOfZeroIsASphereAndGrowingPushesOutOfTheFloor) {
    floor();
    // With height 0 the radius alone sets the size, so the centre rests at 0.4 and not at half the
    // height.
    auto* m = mover({0, 0.5f, 0}, 0, 0.4f);
    walk(*this, m, {0, 0, 0}, 5);
    EXPECT_NEAR(m->object().transform().position().y, 0.4f, 0.03f);
    // The centre is at 0.4 and half the new height is 0.9, which puts the bottom 0.5 under the
    // floor. Three steps must lift it to 0.9 although walk() keeps pushing down.
    m->height = 1.8f;
    walk(*this, m, {0, 0, 0}, 3);
    EXPECT_NEAR(m->object().transform().position().y, 0.9f, 0.05f);
}

TEST_F(PhysicsTest, ADisabledMoverNeitherMovesNorBlocks) {
    floor();
    auto* m = mover({0, 1, 0});
    m->setEnabled(false);
    EXPECT_EQ(m->move({0, 0, 1}), CollisionFlags::None);
    EXPECT_FLOAT_EQ(m->object().transform().position().z, 0.0f);
    // The ray at height 1 runs above the floor and straight through the mover's place, so a miss
    // shows that its shape is gone.
    EXPECT_FALSE(physics::raycast(world, {0, 1, -5}, {0, 0, 1}));
    m->object().transform().setPosition({0, -3, 0});  // inside the floor, say
    m->setEnabled(true);
    // The mover now spans y -4 to -2 and the floor ends at -1, so only the mover can stop this
    // ray. The hit shows that enabling brings the shape back at the position set while it was off.
    EXPECT_TRUE(physics::raycast(world, {0, -3, -5}, {0, 0, 1}, 10.0f, physics::layerMask({"Default"})));
}

TEST_F(PhysicsTest, MoverWalksIntoLooseBodiesWhichPhysicsShovesAsideButStopsAtFixedOnes) {
    floor();
    auto* crate = box("Crate", {0, 0.5f, 2}, {1, 1, 1});
    body(crate, 1);
    auto* pillar = box("Pillar", {4, 0.5f, 2}, {1, 1, 1});
    body(pillar)->isKinematic = true;
    auto* m = mover({0, 1.0f, 0});
    auto* log = m->object().add<HitLog>();
    // The crate's near face is at 1.5, so contact comes at about z 1.0, after ten of the thirty
    // moves. The others push against the crate, which has to end more than 0.2 further on.
    walk(*this, m, {0, 0, 0.1f}, 30);
    EXPECT_GT(crate->transform().position().z, 2.2f);
    EXPECT_NE(std::find(log->hits.begin(), log->hits.end(), "Crate"), log->hits.end());
    // Moves the same mover in front of the pillar, four units to the side of the crate's lane.
    // Here the near face at 1.5 must hold it at 1.0 while the pillar does not shift.
    m->object().transform().setPosition({4, 1, 0});
    walk(*this, m, {0, 0, 0.1f}, 30);
    EXPECT_NEAR(pillar->transform().position().z, 2.0f, 1e-4f);
    EXPECT_NEAR(m->object().transform().position().z, 1.0f, 0.05f);
}

// The friend's capsule is either a kinematic body or a collider his agent carries; neither may
// shove a player who stands still out of where they are.
TEST_F(PhysicsTest, WhatMovesIntoAStillMoverNeverPushesItButPlacingItInsideSomethingDoes) {
    floor();
    struct Case {
        bool kinematicBody;
        float x;
        CharacterMover* mover = nullptr;
        SceneObject* other = nullptr;
    };
    // Both variants share one world, 10 apart in X so that the pairs never meet.
    Case cases[] = {{true, 0}, {false, 10}};
    // Taken by reference because the loop stores the mover and the other object in the array for
    // the later passes.
    for (auto& c : cases) {
        c.mover = mover({c.x, 1, 0}, 1.8f, 0.4f);
        c.other = world.createObject("Friend");
        c.other->transform().setPosition({c.x, 1, 2});
        auto* capsule = c.other->add<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        if (c.kinematicBody) body(c.other)->isKinematic = true;
    }
    // Moves both movers before a single world step. Calling walk() once for each would step the
    // world twice per round and give the pairs different timing.
    auto walkAll = [&](Vec3 perStep, int n) {
        for (int i = 0; i < n; ++i) {
            for (auto& c : cases) c.mover->move(perStep + Vec3(0, -0.1f, 0));
            steps(1);
        }
    };
    // Lets both movers settle from 1.0 to their resting height of 0.9 before anything comes near.
    walkAll({0, 0, 0}, 5);
    for (int i = 0; i < 20; ++i) {  // he walks up to the mover and half a metre into it
        // Two radii of 0.4 touch at a distance of 0.8. The last pass puts him at 2 - 0.065 * 19 =
        // 0.765, so the shapes overlap at the end.
        for (auto& c : cases) c.other->transform().setPosition({c.x, 1, 2 - 0.065f * float(i)});
        walkAll({0, 0, 0}, 1);
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.kinematicBody ? "kinematic body" : "moved collider");
        EXPECT_NEAR(c.mover->object().transform().position().z, 0.0f, 1e-4f);
        EXPECT_NEAR(c.mover->object().transform().position().y, 0.9f, 0.03f);
    }
    walkAll({0, 0, -0.05f}, 10);
    for (auto& c : cases) {
        EXPECT_NEAR(c.mover->object().transform().position().z, -0.5f, 0.02f) << "its own move walks away";
        c.mover->object().transform().setPosition({c.x, 1, 0.6f});  // put into him
    }
    // The mover was placed at 0.6 with the other capsule at 0.765, deep inside it. One step has to
    // move it back by more than 0.1, but the test does not ask for full separation.
    walkAll({0, 0, 0}, 1);
    for (auto& c : cases)
        EXPECT_LT(c.mover->object().transform().position().z, 0.5f) << "placed inside, it is pushed out";
}
