// The bake's inputs, free of the navigation library: settings checks and triangle soups.
#include "platform/nav/NavBakeInput.h"

#include <cstdio>

namespace engine {

// Each test is a negated "in range" so that NaN, which fails every comparison, is rejected too.
// Only the first bad setting is reported: a radius of 0 gives "NavSettings agentRadius is 0; it
// must be above 0 and at most 50".
std::string NavBakeSettings::check() const {
    auto bad = [](const char* name, float v, const char* limit) {
        char value[32];
        std::snprintf(value, sizeof value, "%g", double(v));
        return std::string("NavSettings ") + name + " is " + value + "; it must be " + limit;
    };
    if (!(agentRadius > 0 && agentRadius <= 50)) return bad("agentRadius", agentRadius, "above 0 and at most 50");
    if (!(agentHeight > 0 && agentHeight <= 50)) return bad("agentHeight", agentHeight, "above 0 and at most 50");
    if (!(maxClimb >= 0 && maxClimb <= 50)) return bad("maxClimb", maxClimb, "between 0 and 50");
    if (!(maxSlope >= 0 && maxSlope <= 90)) return bad("maxSlope", maxSlope, "between 0 and 90 degrees");
    if (!(cellSize >= 0.01f && cellSize <= 10)) return bad("cellSize", cellSize, "between 0.01 and 10");
    if (!(cellHeight >= 0.01f && cellHeight <= 10)) return bad("cellHeight", cellHeight, "between 0.01 and 10");
    if (!(minRegionArea >= 0 && minRegionArea <= 10000)) return bad("minRegionArea", minRegionArea, "between 0 and 10000");
    return {};
}

// --- geometry --------------------------------------------------------------------------------

void NavGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
    // Taken before the vertices are added, so it is the index of the first new one: with 6
    // present, the triangle becomes 6, 7, 8. Corners are not shared with earlier triangles.
    int base = int(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void NavGeometry::addBox(const Mat4& toWorld, Vec3 size) {
    // size is the full edge length, and the box is centred on the origin of toWorld.
    Vec3 h = size * 0.5f;
    int base = int(vertices.size());
    for (int i = 0; i < 8; ++i) {
        Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        vertices.push_back(Vec3(toWorld * Vec4(local, 1)));
    }
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2. Each face is wound so that
    // cross(b - a, c - a) points out of the box.
    static const int faces[6][4] = {
        {2, 6, 7, 3},  // +y
        {0, 1, 5, 4},  // -y
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    };
    // A negative determinant means the transform mirrors, which would turn the faces inwards.
    // Swapping the second and fourth corners reverses a face: 2, 6, 7, 3 becomes 2, 3, 7, 6.
    bool mirrored = glm::determinant(Mat4(toWorld)) < 0;
    for (auto& f : faces) {
        int q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
        if (mirrored) std::swap(q[1], q[3]);
        // Both halves share the diagonal from q[0] to q[2] and keep the face's winding, giving 12
        // triangles a box.
        indices.insert(indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
}

void NavGeometry::addMesh(const Mat4& toWorld, const std::vector<Vec3>& verts, const std::vector<int>& tris) {
    int base = int(vertices.size());
    // Every vertex is added, even if its triangles are dropped below, so that base + index stays
    // correct.
    for (const Vec3& v : verts) vertices.push_back(Vec3(toWorld * Vec4(v, 1)));
    bool mirrored = glm::determinant(Mat4(toWorld)) < 0;
    // Indices are checked against this mesh's own count before base is added; otherwise a bad one
    // could land on a vertex of another shape.
    int n = int(verts.size());
    // One or two leftover indices are ignored. Adding to i, rather than subtracting from the
    // unsigned size, keeps an empty list from wrapping around.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        // Indices out of range are dropped rather than trusted.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
}

std::string nav::checkBakeInput(const NavGeometry& geometry, const NavBakeSettings& s) {
    if (std::string bad = s.check(); !bad.empty()) return bad;
    if (geometry.vertices.empty() || geometry.triangleCount() == 0)
        return "nothing to bake: no static colliders on walkable layers";
    // The index list can be filled without addMesh, so its range check is not enough. The negative
    // test comes first because the cast to size_t would turn -1 into a huge number.
    for (int i : geometry.indices)
        if (i < 0 || size_t(i) >= geometry.vertices.size())
            return "triangle index " + std::to_string(i) + " is outside the " +
                   std::to_string(geometry.vertices.size()) + " vertices";
    return {};
}

}  // namespace engine
