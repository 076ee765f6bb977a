/*
 * Builds vertex, normal and index arrays for the primitive shapes, and copies procedural meshes
 * into the same form. Small builders append to one MeshData, taking its current vertex count as
 * the base of their indices, so a shape can be put together from several pieces. They set outward
 * normals but need not care about winding: buildPrimitive runs orientClockwise once at the end.
 * Procedural meshes skip that pass and keep the winding they came with.
 */
#include "platform/visual/Primitives.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Turns every triangle so that its winding agrees with the outward normals of its vertices.
void orientClockwise(MeshData& m) {
    // In a left-handed world the cross product of a clockwise triangle points at the viewer, so a
    // negative dot product means it faces inward. The plane's first triangle has edges (1, 0, 0)
    // and (1, 0, 1), whose cross is (0, -1, 0) against normals pointing up, so its last two
    // indices are swapped. Triangles without area give 0 and stay as they are.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::dot(face, n) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// Corners must follow the outline, since the quad is split along a-c. Each quad gets its own four
// vertices, so neighbouring faces share no normals and edges stay sharp.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = uint32_t(m.positions.size());
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData box() {
    MeshData m;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0);
            n[axis] = sign;
            Vec3 u(0), v(0);
            // The modulo picks the two axes other than the normal's: for axis 1 (Y), u runs along
            // Z and v along X. Six faces give 24 vertices and 36 indices.
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            Vec3 c = n * 0.5f;
            addQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return m;
}

MeshData plane() {
    MeshData m;
    addQuad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, vec::up);
    return m;
}

// A surface of revolution about Y through rings of (radius, height, normal) profile points.
struct ProfilePoint {
    float radius, y;
    Vec2 normal;  // (outward, up)
};

// The profile's points must be in order along the outline, because each ring is joined to the next
// one.
void lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    auto base = uint32_t(m.positions.size());
    for (const auto& p : profile) {
        // The first column is repeated at the full turn, so 24 segments make 25 vertices per ring
        // and the last quad needs no wrap-around.
        for (int s = 0; s <= segments; ++s) {
            float a = float(s) / float(segments) * 2.0f * std::numbers::pi_v<float>;
            Vec3 dir(std::cos(a), 0, std::sin(a));
            m.positions.push_back(dir * p.radius + Vec3(0, p.y, 0));
            m.normals.push_back(normalized(dir * p.normal.x + Vec3(0, p.normal.y, 0)));
        }
    }
    auto ring = uint32_t(segments + 1);
    for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            // i0 and i1 are neighbours on one ring, j0 and j1 those on the next: with 25 vertices
            // per ring and base 0, the first quad is 0, 1, 25, 26. At a pole, where the radius is
            // 0, one of its two triangles has no area.
            uint32_t i0 = base + r * ring + s, i1 = i0 + 1, j0 = i0 + ring, j1 = j0 + 1;
            m.indices.insert(m.indices.end(), {i0, j0, j1, i0, j1, i1});
        }
    }
}

// A flat cap as a fan around a centre vertex; facing is the Y of its normal, 1 or -1. The rim has
// its own vertices, so a cylinder's side keeps its outward normals.
void disc(MeshData& m, float y, float radius, float facing, int segments) {
    auto centre = uint32_t(m.positions.size());
    m.positions.push_back({0, y, 0});
    m.normals.push_back({0, facing, 0});
    for (int s = 0; s <= segments; ++s) {
        float a = float(s) / float(segments) * 2.0f * std::numbers::pi_v<float>;
        m.positions.push_back({std::cos(a) * radius, y, std::sin(a) * radius});
        m.normals.push_back({0, facing, 0});
    }
    for (uint32_t s = 0; s < uint32_t(segments); ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

std::vector<ProfilePoint> hemisphere(float centreY, float radius, float upSign, int rings) {
    std::vector<ProfilePoint> out;
    for (int r = 0; r <= rings; ++r) {
        // From the pole down to the equator for the top, the other way for the bottom.
        float t = float(r) / float(rings) * std::numbers::pi_v<float> * 0.5f;
        // Both halves run downwards, so a top followed by a bottom is one continuous profile. Only
        // the sign of upSign matters. At t = 0 the top gives (nr, ny) = (0, 1), its pole, and the
        // bottom (1, 0), its equator.
        float ny = upSign > 0 ? std::cos(t) : -std::sin(t);
        float nr = upSign > 0 ? std::sin(t) : std::cos(t);
        out.push_back({nr * radius, centreY + ny * radius, {nr, ny}});
    }
    return out;
}

}  // namespace

MeshData buildPrimitive(MeshRenderer::Shape shape) {
    MeshData m;
    constexpr int kSegments = 24;
    switch (shape) {
        case MeshRenderer::Shape::Box:
        // A Mesh shape has no geometry of its own here and gets the box.
        case MeshRenderer::Shape::Mesh: m = box(); break;
        case MeshRenderer::Shape::Plane: m = plane(); break;
        case MeshRenderer::Shape::Sphere: {
            auto top = hemisphere(0, 0.5f, 1, 8);
            auto bottom = hemisphere(0, 0.5f, -1, 8);
            // Both halves contain the equator at y = 0; the second copy is skipped, leaving 9 + 8
            // = 17 rings.
            top.insert(top.end(), bottom.begin() + 1, bottom.end());
            lathe(m, top, kSegments);
            break;
        }
        case MeshRenderer::Shape::Capsule: {
            auto top = hemisphere(0.5f, 0.5f, 1, 6);
            auto bottom = hemisphere(-0.5f, 0.5f, -1, 6);
            // Here both equators stay: they lie at y = 0.5 and -0.5, and the band joining them is
            // the capsule's straight side.
            top.insert(top.end(), bottom.begin(), bottom.end());
            lathe(m, top, kSegments);
            break;
        }
        case MeshRenderer::Shape::Cylinder:
            lathe(m, {{0.5f, 1, {1, 0}}, {0.5f, -1, {1, 0}}}, kSegments);
            disc(m, 1, 0.5f, 1, kSegments);
            disc(m, -1, 0.5f, -1, kSegments);
            break;
    }
    orientClockwise(m);
    return m;
}

void meshDataFrom(const ProceduralMesh& mesh, MeshData& m) {
    m.positions = mesh.vertices;
    m.normals = mesh.normals;
    // Clearing keeps the vector's capacity for the next copy.
    m.indices.clear();
    const auto count = mesh.vertices.size();
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
        // One bad index drops the whole triangle. The negative test comes first because a negative
        // int cast to size_t would become a huge number.
        if (a < 0 || b < 0 || c < 0 || size_t(a) >= count || size_t(b) >= count || size_t(c) >= count) continue;
        m.indices.insert(m.indices.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
    }
    // Normals are kept only when there is one for each vertex; otherwise all are rebuilt, from the
    // triangles that passed the check above.
    if (m.normals.size() != count) {
        m.normals.assign(count, Vec3(0));
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            // Left unnormalised on purpose: its length is twice the triangle's area, so larger
            // triangles weigh more in the sum.
            Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
            m.normals[a] += n;
            m.normals[b] += n;
            m.normals[c] += n;
        }
        for (auto& n : m.normals) n = normalized(n);
    }
}

}  // namespace engine
