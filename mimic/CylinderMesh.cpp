#include "mimic/CylinderMesh.h"

#include "mimic/MimicVectors.h"
#include "platform/core/Profile.h"

#include <cmath>

using namespace engine;

namespace {

// The width curve alone: the tube ignores the line's width multiplier.
float tubeWidth(const LineRenderer& line, float t) { return line.widthCurve.evaluate(t); }

}  // namespace

void CylinderMesh::onStart() {
    myLine = get<LineRenderer>();
    ProceduralMesh* filter = get<ProceduralMesh>();
    if (!filter) filter = object().add<ProceduralMesh>();
    myFilter = filter;
    mesh = filter;
    filter->clear();
}

void CylinderMesh::onFrame() { build(); }

void CylinderMesh::appendTriangles(int n, int v, std::vector<int>& out) {
    const size_t start = out.size();
    out.resize(start + size_t(3 * ((n - 2) * v * 2 + (v - 1))));
    int* t = out.data() + start;
    // Ring to ring. j + 1 runs on into the next ring at j = v − 1 instead of wrapping to the ring's
    // first vertex: that is the layout, not an off-by-one.
    for (int k = 0; k + 2 < n; ++k) {
        const int ring = k * v, next = (k + 1) * v;
        for (int j = 0; j < v; ++j) {
            *t++ = ring + j;
            *t++ = ring + j + 1;
            *t++ = next + j;
            *t++ = next + j;
            *t++ = ring + j + 1;
            *t++ = next + j + 1;
        }
    }
    const int last = (n - 2) * v, tip = (n - 1) * v;
    for (int j = 1; j < v; ++j) {
        *t++ = last + j - 1;
        *t++ = last + j;
        *t++ = tip;
    }
}

void CylinderMesh::build() {
    profile::Scope timing(profile::Category::MeshBuilds);
    LineRenderer* line = myLine.get();
    ProceduralMesh* m = mesh.get();
    if (!line || !m || verticeCount < 1) return;
    const std::vector<Vec3>& points = line->points;
    const int n = int(points.size());
    if (n < 2) return;

    const int v = verticeCount;
    angle = 360.0f / float(v);
    // resize() keeps the capacity, so a warmed-up tube builds without allocating.
    const size_t count = size_t(n - 1) * size_t(v) + 1;
    m->vertices.resize(count);
    Vec3* out = m->vertices.data();

    // The world-to-local matrix split so that a ring's centre is converted once and its offsets
    // as directions.
    const Mat4 toLocal = transform().worldToLocal();
    const glm::mat3 linear(toLocal);
    const Vec3 shift(toLocal[3]);
    // Every ring turns by the same angle: only the axis changes from ring to ring.
    const float half = glm::radians(angle) * 0.5f;
    const float c = std::cos(half), sn = std::sin(half);

    for (int k = 0; k + 1 < n; ++k) {
        const Vec3 p = points[size_t(k)];
        const Vec3 dir = mimic_vectors::normalise(points[size_t(k) + 1] - p);
        // k / n, not k / (n − 1): the curve's value at 1 is never reached.
        const float r = 0.5f * tubeWidth(*line, float(k) / float(n));
        // The turn about a zero axis is none, as the angle-axis rule gives.
        const glm::mat3 turn = glm::mat3_cast(dir == Vec3(0) ? quat::identity : Quat(c, dir * sn));
        Vec3 offset = glm::cross(dir, mimic_vectors::up) * r;
        const Vec3 centre = linear * p + shift;
        for (int j = 0; j < v; ++j) {
            *out++ = centre + linear * offset;
            offset = turn * offset;
        }
    }
    *out = Vec3(toLocal * Vec4(points[size_t(n) - 1], 1.0f));

    // The index layout depends only on the point and ring counts: written again only when they change.
    const size_t indices = size_t(3 * ((n - 2) * v * 2 + (v - 1)));
    if (n != layoutPoints_ || v != layoutRing_ || m->triangles.size() != indices) {
        m->triangles.clear();
        appendTriangles(n, v, m->triangles);
        layoutPoints_ = n;
        layoutRing_ = v;
    }
    ringNormals(m->vertices, n, v, m->normals);
    m->markChanged();
}

void CylinderMesh::ringNormals(const std::vector<Vec3>& vertices, int n, int v, std::vector<Vec3>& normals) {
    // The same area-weighted sums as recomputing from the triangle list, walked over the rings so
    // that no index is read or checked.
    normals.assign(vertices.size(), Vec3(0));
    const Vec3* V = vertices.data();
    Vec3* N = normals.data();
    for (int k = 0; k + 2 < n; ++k) {
        const int ring = k * v, next = (k + 1) * v;
        for (int j = 0; j < v; ++j) {
            const int a = ring + j, b = ring + j + 1, c = next + j, d = next + j + 1;
            const Vec3 first = glm::cross(V[b] - V[a], V[c] - V[a]);
            const Vec3 second = glm::cross(V[b] - V[c], V[d] - V[c]);
            N[a] += first;
            N[b] += first + second;
            N[c] += first + second;
            N[d] += second;
        }
    }
    const int last = (n - 2) * v, tip = (n - 1) * v;
    for (int j = 1; j < v; ++j) {
        const int a = last + j - 1, b = last + j;
        const Vec3 fan = glm::cross(V[b] - V[a], V[tip] - V[a]);
        N[a] += fan;
        N[b] += fan;
        N[tip] += fan;
    }
    for (size_t i = 0; i < normals.size(); ++i) N[i] = normalized(N[i]);
}

void CylinderMesh::reflect(TypeBuilder<CylinderMesh>& t) {
    t.field("myLine", &CylinderMesh::myLine);
    t.field("verticeCount", &CylinderMesh::verticeCount);
    t.field("angle", &CylinderMesh::angle);
    t.field("myFilter", &CylinderMesh::myFilter);
    t.field("mesh", &CylinderMesh::mesh);
}
REGISTER_COMPONENT(CylinderMesh)
