/*
 * Checks the navigation mesh on its own, without a world or agents: what a bake covers and leaves
 * out, how a path runs, which input is refused and when links join surfaces. The tests bake
 * geometry built in code and then probe single points, look at the path found or read the bake's
 * report.
 */
#include "NavLevels.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;
using namespace navtest;

TEST(NavMesh, BakedFloorHasTheFloorButNotTheWallOrItsMargin) {
    NavMesh mesh;
    NavBakeReport r = mesh.bake(floorWithWall(), NavBakeSettings{});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GT(r.polygons, 0);
    // Two boxes of 12 triangles each.
    EXPECT_EQ(r.triangles, 24);
    EXPECT_TRUE(mesh.isOnMesh({0, 0, -5}));
    EXPECT_TRUE(mesh.isOnMesh({8, 0, 0}));
    EXPECT_FALSE(mesh.isOnMesh({0, 0, 0}));        // under the wall
    EXPECT_FALSE(mesh.isOnMesh({0, 3, 0}));        // its top is too narrow for the agent
    EXPECT_FALSE(mesh.isOnMesh({0, 0, -0.35f}));   // within the agent's radius of it
    EXPECT_FALSE(mesh.isOnMesh({9.8f, 0, 5}));     // within the radius of the floor's edge
    EXPECT_FALSE(mesh.isOnMesh({0, 0, 12}));
}

TEST(NavMesh, PathGoesRoundTheWallAndEndsAtTheGoal) {
    NavMesh mesh;
    ASSERT_TRUE(mesh.bake(floorWithWall(), NavBakeSettings{}).ok);
    std::vector<Vec3> path = mesh.findPath({0, 0, -5}, {0, 0, 5});
    // The straight line is blocked, so at least one corner has to lie between the start and the
    // goal.
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(glm::length(flat(path.front() - Vec3{0, 0, -5})), 0, 0.01f);
    EXPECT_NEAR(glm::length(flat(path.back() - Vec3{0, 0, 5})), 0, 0.01f);
    float widest = 0;
    for (Vec3 p : path) widest = std::max(widest, std::abs(p.x));
    EXPECT_GT(widest, 6.0f);
}

TEST(NavMesh, BadInputIsRefusedWithAMessageAndLeavesNoMesh) {
    struct Case {
        const char* what;
        NavGeometry geometry;
        NavBakeSettings settings;
        const char* message;
    };
    NavBakeSettings zeroRadius;
    zeroRadius.agentRadius = 0;
    NavBakeSettings steep;
    steep.maxSlope = 120;
    NavGeometry badIndex = floorWithWall();
    badIndex.indices.back() = 999;
    NavBakeSettings tinyCells;
    tinyCells.cellSize = 1e-30f;  // cell counts beyond an int
    NavBakeSettings hugeRadius;
    hugeRadius.agentRadius = 1e30f;
    NavGeometry far = floorWithWall();
    // One bad vertex among good ones has to be enough to refuse the whole level.
    far.vertices.back() = {0, 0, std::numeric_limits<float>::infinity()};
    NavGeometry wall;  // a wall alone has no floor wide enough
    addBox(wall, {0, 1.5f, 0}, {12, 3, 0.4f});
    Case cases[] = {
        {"no triangles", {}, {}, "nothing to bake"},
        {"zero radius", floorWithWall(), zeroRadius, "agentRadius"},
        {"slope over 90", floorWithWall(), steep, "maxSlope"},
        {"index out of range", badIndex, {}, "triangle index 999"},
        {"no floor", wall, {}, "no walkable surface"},
        {"cells too small to count", floorWithWall(), tinyCells, "cellSize is 1e-30; it must be between 0.01 and 10"},
        {"an agent wider than a level", floorWithWall(), hugeRadius, "agentRadius"},
        {"a collider at infinity", far, {}, "beyond 1000000 units"},
    };
    for (const Case& c : cases) {
        NavMesh mesh;
        // A good mesh is baked first, so finding it empty afterwards shows that a refused bake
        // drops the old mesh instead of keeping it.
        ASSERT_TRUE(mesh.bake(floorWithWall(), {}).ok);
        NavBakeReport r = mesh.bake(c.geometry, c.settings);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
        EXPECT_TRUE(mesh.empty()) << c.what;
        EXPECT_FALSE(mesh.isOnMesh({0, 0, -5})) << c.what;
    }
}

TEST(NavMesh, LinksJoinThePlatformsOnlyWhenTheirEndsAreNearTheMesh) {
    struct Case {
        const char* what;
        NavLink link;
        int joined;
    };
    // The first link's ends lie 0.2 from the platform edges, inside the margin of 0.45 that the
    // bake leaves free, so near the mesh is enough. In the second the far end is 3 above the
    // platform's top at y = 1, and in the third it is 6 beyond the platform's side at z = 3.
    // Neither fails the bake; the link is just not counted as joined.
    Case cases[] = {
        {"ends at the edges", {{-1.2f, 1, 0}, {1.2f, 1, 0}, true, 0}, 1},
        {"an end in mid-air", {{-1.2f, 1, 0}, {1.2f, 4, 0}, true, 0}, 0},
        {"an end far from any floor", {{-1.2f, 1, 0}, {1.2f, 1, 9}, true, 0}, 0},
    };
    {
        // An end at infinity would crash the bake inside the navigation library.
        NavMesh mesh;
        NavBakeReport r = mesh.bake(twoPlatforms(), {}, {{{-1.2f, 1, 0}, {std::numeric_limits<float>::infinity(), 1, 0}, true, 0}});
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("off-mesh link 0 has an end beyond"), std::string::npos) << r.error;
    }
    for (const Case& c : cases) {
        NavMesh mesh;
        NavBakeReport r = mesh.bake(twoPlatforms(), {}, {c.link});
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_EQ(r.links, c.joined) << c.what;
        std::vector<Vec3> path = mesh.findPath({-4, 1, 0}, {4, 1, 0});
        // Without a link the search still returns a path, one that ends on the starting side, so
        // the sign of the last x tells whether the gap was crossed.
        ASSERT_FALSE(path.empty()) << c.what;
        EXPECT_EQ(path.back().x > 0, c.joined == 1) << c.what;
    }
}
