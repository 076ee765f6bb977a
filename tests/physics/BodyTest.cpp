/*
 * Checks rigid bodies by stepping the physics simulation and reading back velocities and
 * positions: forces, gravity, kinematic and disabled bodies, fast bodies at thin walls, contact
 * reports, and colliders that are removed or added later. Tests build their objects with the
 * fixture's helpers and set up bodies before stepping. Expected values are worked out by hand from
 * a fixed step of 0.02 s, so 50 steps are one second.
 */
#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

using namespace engine;

TEST_F(PhysicsTest, AForceChangesVelocityByForceOverMassTimesOneStep) {
    physics::setGravity(world, {0, 0, 0});
    auto* b = body(box("Crate", {0, 5, 0}, {1, 1, 1}), 2);
    steps(1);
    b->addForce({10, 0, 0});
    steps(1);
    // 10 N on 2 kg accelerates by 5, and over 0.02 s that gives 0.1.
    EXPECT_NEAR(b->velocity().x, 10.0f / 2.0f * Time::kFixedStep, 1e-5f);
    steps(1);
    EXPECT_NEAR(b->velocity().x, 0.1f, 1e-5f) << "a force lasts one step";
    b->addForce({0, 0, 4}, ForceMode::Impulse);
    EXPECT_NEAR(b->velocity().z, 2.0f, 1e-5f) << "an impulse acts at once";
}

TEST_F(PhysicsTest, AForceGivenBeforeTheBodyIsInTheWorldIsNotLost) {
    physics::setGravity(world, {0, 0, 0});
    auto* o = box("Door", {0, 5, 0}, {1, 2, 0.1f});
    auto* b = body(o, 1);
    b->collisionDetection = CollisionDetection::ContinuousDynamic;
    // No step has run yet, so the force has to be kept until the body enters the simulation; 50 on
    // a mass of 1 for 0.02 s then gives a velocity of 1.
    b->addForce({0, 0, 50});
    steps(1);
    EXPECT_NEAR(b->velocity().z, 50 * Time::kFixedStep, 1e-4f);
}

TEST_F(PhysicsTest, GravityAndKinematicSwitches) {
    floor();
    auto* falling = body(box("Falls", {0, 5, 0}, {1, 1, 1}));
    auto* floating = body(box("Floats", {3, 5, 0}, {1, 1, 1}));
    floating->useGravity = false;
    auto* held = body(box("Held", {6, 5, 0}, {1, 1, 1}));
    held->isKinematic = true;
    steps(25);
    EXPECT_LT(falling->object().transform().position().y, 4.0f);
    EXPECT_NEAR(floating->object().transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(held->object().transform().position().y, 5.0f, 1e-4f);
    // Both bodies have been standing still and must start to fall from the switch alone. A unit
    // box on the floor rests with its centre at 0.5.
    floating->useGravity = true;
    held->isKinematic = false;
    steps(150);
    EXPECT_NEAR(floating->object().transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(held->object().transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, AnImpulseAtAPointOffCentreAlsoSpinsTheBody) {
    physics::setGravity(world, {0, 0, 0});
    auto* b = body(box("Crate", {0, 0, 0}, {1, 1, 1}));
    steps(1);
    // The impulse points along z with an arm of 0.5 along x, so it turns the body about y, while
    // the centre still gets the full impulse over a mass of 1.
    b->addForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(b->velocity().z, 1.0f, 1e-4f);
    EXPECT_GT(glm::length(b->angularVelocity()), 0.1f);
}

TEST_F(PhysicsTest, ContinuousDetectionStopsAFastSmallBodyAtAThinWall) {
    physics::setGravity(world, {0, 0, 0});
    box("Wall", {0, 0, 5}, {4, 4, 0.05f});
    auto launch = [&](const char* name, float x, CollisionDetection mode) {
        auto* o = world.createObject(name);
        o->transform().setPosition({x, 0, 0});
        o->add<SphereCollider>()->radius = 0.05f;
        auto* b = body(o, 0.1f);
        b->collisionDetection = mode;
        // This is 4 units per step, so a body checked only at the end of each step goes from z = 4
        // to 8 and never touches the wall at 5.
        b->setVelocity({0, 0, 200});
        return o;
    };
    auto* discrete = launch("Discrete", -1, CollisionDetection::Discrete);
    auto* continuous = launch("Continuous", 1, CollisionDetection::Continuous);
    steps(5);
    EXPECT_GT(discrete->transform().position().z, 5.0f) << "without it the body tunnels";
    EXPECT_LT(continuous->transform().position().z, 5.0f);
}

TEST_F(PhysicsTest, DisablingABodyLeavesItsColliderStandingStill) {
    floor();
    auto* b = body(box("Crate", {0, 5, 0}, {1, 1, 1}));
    steps(10);
    float y = b->object().transform().position().y;
    b->setEnabled(false);
    steps(10);
    EXPECT_FLOAT_EQ(b->object().transform().position().y, y);
    // Queries must still find the collider while the body is off, at the height where it stopped.
    EXPECT_TRUE(physics::raycast(world, {0, y, -5}, {0, 0, 1}));
    b->setEnabled(true);
    steps(10);
    EXPECT_LT(b->object().transform().position().y, y);
}

namespace {
// Keeps the other object's name for each contact that begins, in order, so comparing the whole
// list also catches a repeated report.
struct CollisionLog : Component {
    std::vector<std::string> begun;
    void onCollisionBegin(const CollisionInfo& c) override { begun.push_back(c.object()->name()); }
};
}  // namespace

TEST_F(PhysicsTest, CollisionBeginIsReportedOnceToBothObjects) {
    auto* f = floor();
    auto* crate = box("Crate", {0, 1, 0}, {1, 1, 1});
    body(crate);
    auto* crateLog = crate->add<CollisionLog>();
    auto* floorLog = f->add<CollisionLog>();
    // Two seconds leave the crate resting on the floor for many steps, which must not report the
    // contact again.
    steps(100);
    EXPECT_EQ(crateLog->begun, std::vector<std::string>{"Floor"});
    EXPECT_EQ(floorLog->begun, std::vector<std::string>{"Crate"});
}

TEST_F(PhysicsTest, FixedShapesNeverPairWithEachOtherButBodiesStillLandOnThem) {
    floor();
    // Crates stacked into each other, a trigger and a kinematic platform among them.
    for (int i = 0; i < 6; ++i) box("Crate", {float(i) * 0.8f, 0.5f, 0}, {1, 1, 1});
    trigger("Zone", {2, 0.5f, 0}, {4, 2, 2});
    // The top is at 0.9 + 0.1 = 1.0, level with the crates' tops, so the box 0.5 high that is
    // dropped later rests with its centre at 1.25.
    auto* platform = box("Platform", {1, 0.9f, 0}, {2, 0.2f, 2});
    body(platform)->isKinematic = true;
    world.runFrames(3);
    auto& physics = world.system<PhysicsWorld>();
    // Neighbouring crates overlap by 0.2 and the platform cuts into them, so zero shows that pairs
    // of fixed shapes are left out, not that nothing touches.
    EXPECT_EQ(physics.overlappingPairs(), 0);

    auto* crate = box("Falling", {1, 3, 0}, {0.5f, 0.5f, 0.5f});
    body(crate);
    world.runGameSeconds(2);
    EXPECT_GT(physics.overlappingPairs(), 0);
    // It lands on the kinematic platform (top 1.0) and stays there.
    EXPECT_NEAR(crate->transform().position().y, 1.25f, 0.05f);
}

TEST_F(PhysicsTest, ABodyWhoseColliderIsRemovedFallsThroughTheFloorKeepingItsMotion) {
    floor();
    auto* b = body(box("Fruit", {0, 3, 0}, {0.2f, 0.2f, 0.2f}));
    b->setVelocity({1, 0, 0});
    steps(10);
    Vec3 before = b->velocity();
    world.remove(b->object().get<BoxCollider>());
    world.runFrames(1);
    EXPECT_EQ(b->object().get<Collider>(), nullptr);
    EXPECT_NEAR(b->velocity().x, before.x, 0.05f) << "the motion goes on where it was";
    steps(100);
    EXPECT_LT(b->object().transform().position().y, -5.0f) << "nothing holds it up any more";
    EXPECT_GT(b->object().transform().position().x, 1.5f);
    EXPECT_FALSE(physics::raycast(world, b->object().transform().position() + Vec3(0, 0, -3), {0, 0, 1}, 6))
        << "no query sees a body without a collider";
}

TEST_F(PhysicsTest, ABodyWithoutAnyColliderTakesForcesAndSwitchesAndLandsOnceItGetsOne) {
    floor();
    auto* o = world.createObject("Thrown");
    o->transform().setPosition({0, 3, 0});
    auto* b = body(o, 2);
    b->useGravity = false;
    b->addForce({0, 0, 4}, ForceMode::Impulse);
    steps(50);
    EXPECT_NEAR(o->transform().position().z, 2.0f, 0.02f) << "2 kg, 4 N s: 2 m/s for a second";
    EXPECT_NEAR(o->transform().position().y, 3.0f, 1e-4f);
    // Turning kinematic has to end the drift of 2 m/s, or the 20 steps below would carry the body
    // 0.8 past z = 5.
    b->isKinematic = true;
    o->transform().setPosition({0, 3, 5});
    steps(20);
    EXPECT_NEAR(o->transform().position().z, 5.0f, 1e-4f) << "a kinematic body stays where the game puts it";
    b->isKinematic = false;
    b->useGravity = true;
    // The collider arrives after the body has long been running without one; the body has to take
    // it up, and its radius then sets the resting height.
    o->add<SphereCollider>()->radius = 0.25f;
    steps(150);
    EXPECT_NEAR(o->transform().position().y, 0.25f, 0.05f) << "with a collider it lands on the floor";
}
