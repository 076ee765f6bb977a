/*
 * Checks the tube mesh built around the points of a line renderer. For n points and v vertices per
 * ring there are n - 1 rings and one tip vertex at the last point, so (n - 1) * v + 1 vertices.
 * Setting the points and stepping the world rebuilds the mesh. The tests pin the exact triangle
 * order, the radii, local space, face direction, degenerate lines and the normals, which must
 * match a separate recomputation.
 */
#include "mimic/CylinderMesh.h"
#include "tests/mimic/MimicTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;
using namespace mimic_test;

namespace {

struct Tube {
    World w;
    SceneObject* o = nullptr;
    LineRenderer* line = nullptr;
    ProceduralMesh* mesh = nullptr;
    CylinderMesh* tube = nullptr;

    explicit Tube(int verticeCount, Vec3 at = Vec3(0)) {
        auto batch = w.deferCreation();
        o = w.createObject("Strand");
        o->transform().setPosition(at);
        line = o->add<LineRenderer>();
        // A constant width of 1 gives rings of radius 0.5, unless a test sets another curve.
        setWidth(*line, 1.0f, 1.0f);
        mesh = o->add<ProceduralMesh>();
        tube = o->add<CylinderMesh>();
        tube->verticeCount = verticeCount;
    }
    // Replaces the points and runs one frame, in which the tube reads the line and rebuilds its
    // mesh. It can be called repeatedly on the same tube.
    void build(std::vector<Vec3> points) {
        line->points = std::move(points);
        w.step(kFrame);
    }
};

}  // namespace

// With two points there is one ring (0 to 3) and the tip (4). The fan has v - 1 = 3 triangles, and
// the wedge 3, 0, 4 is absent. The angle is 360 / 4 = 90 degrees.
TEST(CylinderMesh, TwoPointsGiveTheEndFanAloneWithoutTheLastWedge) {
    Tube t(4);
    t.build({{0, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(t.mesh->vertices.size(), 5u);
    EXPECT_EQ(t.mesh->triangles, (std::vector<int>{0, 1, 4, 1, 2, 4, 2, 3, 4}));
    EXPECT_EQ(t.mesh->triangles.size() / 3, size_t(t.tube->verticeCount - 1));
    EXPECT_FLOAT_EQ(t.tube->angle, 90.0f);
}

// Side j between two rings gives j, j+1, j+v and j+v, j+1, j+v+1. The index j+1 is not taken
// modulo v, so the last side reaches into the next ring. Before the tip this has a useful result:
// 5, 3, 6 is the wedge that the end fan leaves out.
TEST(CylinderMesh, RingToRingSeamRunsIntoTheNextRingInsteadOfWrapping) {
    Tube t(3);
    t.build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(t.mesh->vertices.size(), 7u);
    EXPECT_EQ(t.mesh->triangles, (std::vector<int>{
                                     0, 1, 3, 3, 1, 4,  // j = 0
                                     1, 2, 4, 4, 2, 5,  // j = 1
                                     2, 3, 5, 5, 3, 6,  // j = 2: 3 is the next ring's first, 6 the tip
                                     3, 4, 6, 4, 5, 6,  // the end fan
                                 }));
}

TEST(CylinderMesh, TriangleCountsForLongerLines) {
    for (int n : {2, 3, 5, 42}) {
        std::vector<int> tris;
        CylinderMesh::appendTriangles(n, 8, tris);
        // Each of the n - 2 gaps between rings has 8 sides of two triangles, and the fan adds 7.
        // For 42 points that is 40 * 16 + 7 = 647; for two points just the 7.
        EXPECT_EQ(tris.size() / 3, size_t((n - 2) * 8 * 2 + 7)) << n;
    }
}

TEST(CylinderMesh, RingsFollowTheWidthCurveAtKOverNAndStartBesideTheSegment) {
    Tube t(6);
    setWidth(*t.line, 2.0f, 0.0f);  // width 2 − 2s at s
    t.line->widthMultiplier = 5;    // ignored by the tube
    t.build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    const int n = 4, v = 6;
    ASSERT_EQ(t.mesh->vertices.size(), size_t((n - 1) * v + 1));
    for (int k = 0; k < n - 1; ++k) {
        // The curve is sampled at k / n, not k / (n - 1), so the radii are 1, 0.75 and 0.5. The
        // width would reach zero at s = 1, which is never sampled here.
        float r = 0.5f * (2.0f - 2.0f * float(k) / float(n));
        // cross(+X, up) = +Z: every ring starts on the +Z side of its point.
        Vec3 first = t.mesh->vertices[size_t(k * v)];
        EXPECT_NEAR(first.x, float(k), 1e-5f);
        EXPECT_NEAR(first.y, 0.0f, 1e-5f);
        EXPECT_NEAR(first.z, r, 1e-5f);
        for (int j = 0; j < v; ++j) {
            Vec3 p = t.mesh->vertices[size_t(k * v + j)];
            EXPECT_NEAR(std::hypot(p.y, p.z), r, 1e-5f) << k << "," << j;
            EXPECT_NEAR(p.x, float(k), 1e-5f);
        }
    }
    // The last point gets no ring, just the tip vertex, and the tip lies exactly on the line.
    EXPECT_EQ(t.mesh->vertices.back(), Vec3(3, 0, 0));
}

TEST(CylinderMesh, VerticesAreInTheLocalSpaceOfTheTubeObject) {
    Tube t(4, Vec3(10, 2, -3));
    t.build({{10, 2, -3}, {12, 2, -3}});
    // Line points are in world space, so the object's position is subtracted: (12, 2, -3) minus
    // (10, 2, -3) gives (2, 0, 0).
    EXPECT_EQ(t.mesh->vertices.back(), Vec3(2, 0, 0));
    EXPECT_NEAR(t.mesh->vertices[0].z, 0.5f, 1e-5f);
}

TEST(CylinderMesh, FacesLookAwayFromTheAxis) {
    Tube t(8);
    t.build({{0, 0, 0}, {1, 0.2f, 0.1f}, {2, 0.1f, 0.3f}, {3, 0, 0.2f}});
    const auto& V = t.mesh->vertices;
    const auto& T = t.mesh->triangles;
    const int v = 8;
    const std::vector<Vec3>& P = t.line->points;
    int checked = 0;
    for (size_t i = 0; i < T.size(); i += 3) {
        int a = T[i], b = T[i + 1], c = T[i + 2];
        // The seam's diagonal triangles (touching a ring's last vertex and the next ring's first
        // in the ring-to-ring part) are not faces of the tube's surface.
        bool seam = false;
        // Looks for a ring's last vertex together with the first vertex of the ring after it. The
        // tip needs its own exception: with 25 vertices it has index 24, a multiple of 8, and
        // would pass for the start of a fourth ring, wrongly skipping end triangles.
        for (int x : {a, b, c})
            for (int y : {a, b, c})
                if (x % v == v - 1 && y % v == 0 && y / v == x / v + 1 && y != int(V.size()) - 1) seam = true;
        if (seam) continue;
        Vec3 normal = glm::cross(V[size_t(b)] - V[size_t(a)], V[size_t(c)] - V[size_t(a)]);
        // The lowest index of a triangle tells its ring, and that ring's line point serves as the
        // centre from which "outward" is measured.
        int ring = std::min(a, std::min(b, c)) / v;
        Vec3 centre = P[size_t(ring)];
        Vec3 out = (V[size_t(a)] + V[size_t(b)] + V[size_t(c)]) / 3.0f - centre;
        EXPECT_GT(glm::dot(normal, out), 0.0f) << "triangle " << i / 3;
        ++checked;
    }
    // Guards against a seam test that skips too much. Of 2 * 16 + 7 = 39 triangles three are seam
    // triangles, so 36 are checked.
    EXPECT_GT(checked, 30);
    // The recomputed normals agree on the middle ring.
    for (int j = 1; j < v - 1; ++j) {
        Vec3 p = V[size_t(v + j)];
        EXPECT_GT(glm::dot(t.mesh->normals[size_t(v + j)], p - P[1]), 0.0f) << j;
    }
}

// The ring's side direction comes from a cross product with up, which is zero for a vertical or
// zero-length segment, so all five vertices fall onto the point. The third segment runs along x,
// so the ring that starts at index 10 has width again.
TEST(CylinderMesh, VerticalOrZeroLengthSegmentsPinchTheTube) {
    Tube t(5);
    t.build({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}});
    for (int k : {0, 1})
        for (int j = 0; j < 5; ++j) EXPECT_EQ(t.mesh->vertices[size_t(k * 5 + j)], t.line->points[size_t(k)]);
    EXPECT_NE(t.mesh->vertices[10], t.line->points[2]);
}

// The same tube is reused after a valid build, so its old mesh must survive both one point and
// none.
TEST(CylinderMesh, FewerThanTwoPointsLeaveTheMeshAsItWas) {
    Tube t(4);
    t.build({{0, 0, 0}, {2, 0, 0}});
    const auto vertices = t.mesh->vertices;
    const auto triangles = t.mesh->triangles;
    for (size_t count : {size_t(1), size_t(0)}) {
        std::vector<Vec3> pts(count, Vec3(5, 5, 5));
        t.build(pts);
        EXPECT_EQ(t.mesh->vertices, vertices) << count;
        EXPECT_EQ(t.mesh->triangles, triangles) << count;
    }
}

TEST(CylinderMesh, IsRegisteredWithItsFields) {
    const TypeInfo* info = Registry::instance().find("CylinderMesh");
    ASSERT_NE(info, nullptr);
    // Fields are looked up by these strings, so renaming one in the registration fails here even
    // if the class still compiles.
    for (const char* f : {"myLine", "verticeCount", "angle", "myFilter", "mesh"}) EXPECT_NE(info->field(f), nullptr) << f;
}

// The largest int would overflow the size calculations if it were used directly. It is cut to
// kMaxVertices, and the single ring plus the tip gives that number plus one.
TEST(CylinderMesh, AVertexCountBeyondItsLimitBuildsTheLimit) {
    Tube t(std::numeric_limits<int>::max());
    t.build({{0, 0, 0}, {2, 0, 0}});
    EXPECT_EQ(t.mesh->vertices.size(), size_t(CylinderMesh::kMaxVertices) + 1);
}

// Normals are summed over the rings instead of read from the triangle list: they must be what
// recomputing them from the triangles gives, for straight, writhing, pinched and shortest tubes.
TEST(CylinderMesh, NormalsAreThoseRecomputedFromTheTriangles) {
    const std::vector<Vec3> strand = Leg::GetSamplePoints(
        {{0, 0.8f, 0}, {0.6f, 1.6f, 0.3f}, {1.5f, 2.6f, 0.2f}, {2.4f, 2, -0.4f}, {3.2f, 1.4f, 0.3f}, {4, 0.6f, 0},
         {4.5f, 0.05f, 0}, {4.9f, 0, 0.5f}},
        40, 1.0f);
    const std::pair<const char*, std::vector<Vec3>> lines[] = {
        {"straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"a grown strand", strand},
        {"pinched by a vertical and a zero segment", {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1.5f, 0.5f}}},
        {"two points", {{0, 0, 0}, {0.5f, 0.2f, 1}}},
    };
    for (int ring : {3, 8}) {
        for (auto& [what, points] : lines) {
            // The object is moved off the origin so that the comparison also covers vertices
            // converted to local space.
            Tube t(ring, Vec3(1, 2, 3));
            t.build(points);
            // A separate mesh receives the same vertices and triangles, so a difference can come
            // just from the way the normals were computed.
            ProceduralMesh recomputed;
            recomputed.vertices = t.mesh->vertices;
            recomputed.triangles = t.mesh->triangles;
            recomputed.recalculateNormals();
            ASSERT_EQ(t.mesh->normals.size(), recomputed.normals.size()) << what;
            for (size_t i = 0; i < recomputed.normals.size(); ++i) {
                // Compares the largest difference among the three components, so one bad axis is
                // enough to fail.
                const Vec3 d = glm::abs(t.mesh->normals[i] - recomputed.normals[i]);
                EXPECT_LT(std::max({d.x, d.y, d.z}), 1e-5f) << what << ", ring of " << ring << ", vertex " << i;
            }
        }
    }
}

TEST(CylinderMesh, TheTriangleListFollowsThePointCountFromBuildToBuild) {
    Tube t(5);
    // One tube goes through all counts: 6 twice for an unchanged count, then shrinking to 3 and 2,
    // then growing to 7. A triangle list kept from an earlier build would not match the expected
    // one.
    for (int n : {6, 6, 3, 2, 7}) {
        std::vector<Vec3> points;
        for (int k = 0; k < n; ++k) points.push_back({float(k), 0.1f * float(k * k), 0});
        t.build(points);
        std::vector<int> expected;
        CylinderMesh::appendTriangles(n, 5, expected);
        EXPECT_EQ(t.mesh->triangles, expected) << n << " points";
        EXPECT_EQ(t.mesh->vertices.size(), size_t((n - 1) * 5 + 1)) << n << " points";
    }
}
