/*
 * Checks an agent that walks a baked navigation mesh, from planning round obstacles and over links
 * to being disabled, moved by hand or sent somewhere it cannot reach. The fixture owns one world
 * and refers to its navigation system: a test bakes a small level, puts an agent in it, sets a
 * destination and steps frames until the agent has stopped at the goal or time is up. Tests that
 * loop over cases clear the world and bake again for each, while the same navigation system stays
 * in use.
 */
#include "NavLevels.h"

#include "platform/reflect/Registry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace navtest;

namespace {

struct NavAgentTest : ::testing::Test {
    World world;
    // Members are initialised in declaration order, so the world has to stay above this reference
    // taken from it.
    NavSystem& nav = world.system<NavSystem>();

    void bake(const NavGeometry& g, std::vector<NavLink> links = {}) {
        NavBakeReport r = nav.bake(g, NavBakeSettings{}, links);
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(r.ok) << r.error;
    }
    // Frames of 1/60 s until the agent is within reach of the point (flat distance) or time is up;
    // check runs after every frame.
    template <class Check>
    bool walkTo(NavAgent* a, Vec3 point, float seconds, Check check, float reach = 0.15f) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            world.step(1 / 60.f);
            check(a->transform().position());
            // Being near is not enough: the agent must also have slowed down, so one that runs
            // past the point does not count as arrived.
            if (glm::length(flat(a->transform().position() - point)) < reach &&
                glm::length(a->velocity()) < 0.05f)
                return true;
        }
        return false;
    }
    bool walkTo(NavAgent* a, Vec3 point, float seconds) {
        return walkTo(a, point, seconds, [](Vec3) {});
    }
};

}  // namespace

TEST_F(NavAgentTest, AgentWalksRoundTheWallWithoutCrossingIt) {
    bake(floorWithWall());
    NavAgent* a = makeAgent(world, {0, 0, -5});
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->setDestination({0, 0, 5}));
    float widest = 0;
    bool crossed = false;
    float lastZ = -5;
    // The mesh keeps the agent's centre about 0.45 from the wall, so a proper way round passes its
    // end near 6.45, beyond the limit of 6.2. The sign change of z catches a jump over the wall
    // between two frames, the second test a frame spent inside it.
    bool arrived = walkTo(a, {0, 0, 5}, 20, [&](Vec3 p) {
        widest = std::max(widest, std::abs(p.x));
        // Passing z = 0 anywhere within the wall's length would go through it.
        if ((lastZ < 0) != (p.z < 0) && std::abs(p.x) < 6.2f) crossed = true;
        if (std::abs(p.x) < 6 && std::abs(p.z) < 0.2f) crossed = true;
        lastZ = p.z;
    });
    EXPECT_TRUE(arrived) << "ended at " << a->transform().position().x << ", " << a->transform().position().z;
    EXPECT_FALSE(crossed);
    EXPECT_GT(widest, 6.0f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_LT(a->remainingDistance(), 0.15f);
    // Asking again for where it stands keeps it there, as chasing code does every frame.
    Vec3 at = a->transform().position();
    for (int i = 0; i < 30; ++i) {
        a->setDestination({0, 0, 5});
        world.step(1 / 60.f);
    }
    EXPECT_LT(glm::length(a->transform().position() - at), 0.01f);
    EXPECT_FALSE(a->hasPath());
}

TEST_F(NavAgentTest, AgentFacesTheWayItWalks) {
    bake(floorWithWall());
    NavAgent* a = makeAgent(world, {-8, 0, -5});
    a->setDestination({8, 0, -5});
    // At the default speed of 3.5, two seconds cover at most 7 of the 16 units, so the agent is
    // still walking along x. A dot product above 0.99 means within about 8 degrees.
    world.runGameSeconds(2);
    EXPECT_GT(glm::dot(a->transform().forward(), vec::right), 0.99f);
}

TEST_F(NavAgentTest, LinkCarriesTheAgentAcrossTheGapOnlyTheWaysItAllows) {
    struct Case {
        const char* what;
        bool bidirectional;
        Vec3 from, to;
        bool crosses;
    };
    Case cases[] = {
        {"two-way, forwards", true, {-4, 1, 0}, {4, 1, 0}, true},
        {"two-way, backwards", true, {4, 1, 0}, {-4, 1, 0}, true},
        {"one-way, forwards", false, {-4, 1, 0}, {4, 1, 0}, true},
        {"one-way, backwards", false, {4, 1, 0}, {-4, 1, 0}, false},
    };
    for (const Case& c : cases) {
        world.clear();
        bake(twoPlatforms(), {{{-1.2f, 1, 0}, {1.2f, 1, 0}, c.bidirectional, 0}});
        NavAgent* a = makeAgent(world, c.from);
        a->setDestination(c.to);
        bool sawLink = false;
        bool arrived = walkTo(a, c.to, 10, [&](Vec3) { sawLink = sawLink || a->isOnOffMeshLink(); });
        EXPECT_EQ(arrived, c.crosses) << c.what;
        EXPECT_EQ(sawLink, c.crosses) << c.what;
        // An agent that may not cross must stay on its own side. In the last case the goal is at x
        // < 0 and crossing is not allowed, so both sides of the inner comparison are false and x >
        // 0 is required.
        EXPECT_EQ(a->transform().position().x > 0, (c.to.x > 0) == c.crosses) << c.what;
        EXPECT_TRUE(a->isOnNavMesh()) << c.what;
    }
}

TEST_F(NavAgentTest, DisabledAgentLeavesItsObjectAloneAndResumesFromWhereItWasPut) {
    bake(floorWithWall());
    NavAgent* a = makeAgent(world, {-8, 0, -5});
    a->setDestination({8, 0, -5});
    world.runGameSeconds(1);
    a->setEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(a->velocity(), vec::zero);

    // Another component moves and turns the object while the agent is off.
    Transform& t = a->transform();
    t.setPosition({0, 0, 6});
    t.setEulerAngles({0, 200, 0});
    world.runGameSeconds(1);
    EXPECT_EQ(t.position(), Vec3(0, 0, 6));
    EXPECT_NEAR(quat::angle(t.rotation(), quat::euler({0, 200, 0})), 0, 0.01f);

    // No destination is given again: the one set before disabling has to survive and be planned
    // anew from here. The straight line to it meets z = 0 at x = 4.4, inside the wall.
    a->setEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_NEAR(glm::length(flat(t.position() - Vec3(0, 0, 6))), 0, 0.01f);
    world.step(1 / 60.f);
    EXPECT_LT(glm::length(flat(t.position() - Vec3(0, 0, 6))), 0.2f);
    // The old destination is behind the wall from here: the way round it shows the path is new.
    float widest = 0;
    EXPECT_TRUE(walkTo(a, {8, 0, -5}, 20, [&](Vec3 p) { widest = std::max(widest, p.x); }));
    EXPECT_GT(widest, 6.0f);
}

TEST_F(NavAgentTest, ObjectMovedWhileTheAgentIsEnabledPutsTheAgentThere) {
    bake(floorWithWall());
    NavAgent* a = makeAgent(world, {-8, 0, -5});
    a->setDestination({-8, 0, 8});
    world.runGameSeconds(0.5);
    // A position set from outside wins over the agent's own; it has to go on from there instead of
    // pulling the object back.
    a->transform().setPosition({8, 0, 5});
    world.step(1 / 60.f);
    EXPECT_LT(glm::length(flat(a->transform().position() - Vec3(8, 0, 5))), 0.2f);
    EXPECT_TRUE(walkTo(a, {-8, 0, 8}, 20));
}

TEST_F(NavAgentTest, DestinationOffTheMeshTakesTheAgentToTheNearestReachablePoint) {
    struct Case {
        const char* what;
        bool platforms;
        Vec3 from, destination, expected;
    };
    const float edge = 10 - 0.45f;  // the floor's edge less the eroded radius (three cells)
    // The wall's face is at z = -0.2, and the margin of 0.45 puts the nearest walkable point at
    // -0.65; the left platform ends at x = -1, which gives -1.45. The request still succeeds in
    // each case, and the path is gone once the agent has stopped there.
    Case cases[] = {
        {"beyond the floor's edge", false, {0, 0, -5}, {0, 0, -14}, {0, 0, -edge}},
        {"inside the wall", false, {0, 0, -5}, {0, 1, 0}, {0, 0, -0.65f}},
        {"on a platform it cannot reach", true, {-4, 1, 0}, {4, 1, 0}, {-1 - 0.45f, 1, 0}},
    };
    for (const Case& c : cases) {
        world.clear();
        bake(c.platforms ? twoPlatforms() : floorWithWall());
        NavAgent* a = makeAgent(world, c.from);
        EXPECT_TRUE(a->setDestination(c.destination)) << c.what;
        world.runGameSeconds(10);
        Vec3 p = a->transform().position();
        EXPECT_LT(glm::length(flat(p - c.expected)), 0.25f) << c.what << ": ended at " << p.x << ", " << p.z;
        EXPECT_LT(glm::length(a->velocity()), 0.05f) << c.what;
        EXPECT_FALSE(a->hasPath()) << c.what;
    }
}

TEST_F(NavAgentTest, AgentRunsAtItsSpeedInGameTimeAndTakesNewSpeedsAtOnce) {
    struct Case {
        float speed, timeScale, newSpeed;
    };
    Case cases[] = {{1.5f, 1, 1.5f}, {3, 1, 6}, {6, 1, 2}, {3, 2, 3}, {3, 10, 3}};
    for (const Case& c : cases) {
        world.clear();
        world.setTimeScale(c.timeScale);
        bake(longStrip());
        NavAgent* a = makeAgent(world, {-28, 0, 0}, c.speed);
        // At this acceleration the agent needs 0.12 s to reach 6 and 0.08 s to change its speed by
        // 4, so the waits of 0.5 s and 0.2 s are over the ramp before measuring starts.
        a->acceleration = 50;
        a->setDestination({28, 0, 0});
        world.runGameSeconds(0.5);  // up to speed
        // Divides by the game time that really passed, so a run that ends a little beyond the
        // requested seconds does not distort the speed.
        auto measure = [&](float seconds) {
            double t0 = world.time().time;
            float x0 = a->transform().position().x;
            world.runGameSeconds(seconds);
            return (a->transform().position().x - x0) / float(world.time().time - t0);
        };
        EXPECT_NEAR(measure(2), c.speed, c.speed * 0.03f) << "speed " << c.speed << " at time scale " << c.timeScale;
        EXPECT_NEAR(glm::length(a->velocity()), c.speed, c.speed * 0.03f);
        a->speed = c.newSpeed;
        world.runGameSeconds(0.2);
        EXPECT_NEAR(measure(1), c.newSpeed, c.newSpeed * 0.03f) << "new speed " << c.newSpeed;
    }
}

TEST_F(NavAgentTest, AgentSetUpBeforeTheBakeGoesOnTheMeshWhenItIsBaked) {
    NavAgent* a = makeAgent(world, {0, 0, -5});
    a->setDestination({0, 0, -2});
    EXPECT_FALSE(a->isOnNavMesh());
    // No frame runs between the bake and the check, so baking itself has to place the waiting
    // agent; the destination set earlier is kept.
    bake(floorWithWall());
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(walkTo(a, {0, 0, -2}, 5));
}

TEST_F(NavAgentTest, AgentAwayFromTheMeshStaysPutUntilItsObjectIsBroughtBack) {
    bake(floorWithWall());
    // Five units above the floor is too far for the agent to be put on the mesh. It must not be
    // snapped down, and its destination waits until the object is back.
    NavAgent* a = makeAgent(world, {0, 5, -5});
    a->setDestination({0, 0, -2});
    world.runFrames(10);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(a->transform().position(), Vec3(0, 5, -5));
    a->transform().setPosition({0, 0, -5});
    EXPECT_TRUE(walkTo(a, {0, 0, -2}, 5));
}

TEST_F(NavAgentTest, StoppingDistanceStopsShortAlongThePath) {
    bake(floorWithWall());
    NavAgent* a = makeAgent(world, {-8, 0, -5});
    a->stoppingDistance = 2;
    a->setDestination({8, 0, -5});
    world.runGameSeconds(10);
    // The path is straight and its goal is at x = 8, so stopping 2 short ends at 6.
    EXPECT_NEAR(a->transform().position().x, 6, 0.3f);
    EXPECT_LT(glm::length(a->velocity()), 0.05f);
}

TEST_F(NavAgentTest, FieldsAreRegisteredUnderTheirNamesAndStateIsReadOnly) {
    const TypeInfo* t = Registry::instance().find("NavAgent");
    ASSERT_NE(t, nullptr);
    for (const char* name : {"enabled", "speed", "acceleration", "angularSpeed", "stoppingDistance", "destination",
                             "velocity", "isOnNavMesh", "isOnOffMeshLink", "remainingDistance", "hasPath"})
        EXPECT_NE(t->field(name), nullptr) << name;
    for (const char* name : {"setDestination", "warp", "resetPath"}) EXPECT_NE(t->op(name), nullptr) << name;
    for (const char* type : {"NavSettings", "OffMeshLink"}) EXPECT_NE(Registry::instance().find(type), nullptr);

    bake(floorWithWall());
    NavAgent* a = makeAgent(world, {0, 0, -5});
    WorldRefs refs(world);
    // Writing the field must start a walk just as setDestination does, so a plain store would not
    // be enough.
    t->field("destination")->set(*a, Json::array({0, 0, -3}), refs);
    EXPECT_TRUE(walkTo(a, {0, 0, -3}, 5));
    try {
        t->field("isOnNavMesh")->set(*a, false, refs);
        ADD_FAILURE() << "isOnNavMesh was written";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos);
    }
    EXPECT_TRUE(a->isOnNavMesh());
}
