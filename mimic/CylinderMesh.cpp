#include "mimic/CylinderMesh.h"

#include "mimic/MimicVectors.h"
#include "platform/core/Profile.h"

#include <cmath>

#include <algorithm>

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

    const int v = std::min(verticeCount, kMaxVertices);
    angle = 360.0f / float(v);
    // resize() keeps the capacity, so a warmed-up tube builds without allocating.
    const size_t count = size_t(n - 1) * size_t(v) + 1;
    m->vertices.resize(count);
    Vec3* out = m->vertices.data();

    // The world-to-local matrix split so that a ring's centre is converted once and its offsets
    // as directions; a strand under an unturned, unscaled body skips the directions' product.
    const Mat4 toLocal = transform().worldToLocal();
    const glm::mat3 linear(toLocal);
    const bool plain = linear == glm::mat3(1.0f);
    const Vec3 shift(toLocal[3]);
    // Turning the ring's first offset o, which lies across dir, by j steps of the angle about dir
    // gives o cos + (dir x o) sin: the same for every ring, so the sines are taken once.
    float cosines[kMaxRing], sines[kMaxRing];
    const bool tabled = v <= kMaxRing;
    if (tabled)
        for (int j = 0; j < v; ++j) {
            const float a = glm::radians(angle * float(j));
            cosines[j] = std::cos(a);
            sines[j] = std::sin(a);
        }

    for (int k = 0; k + 1 < n; ++k) {
        const Vec3 p = points[size_t(k)];
        const Vec3 dir = mimic_vectors::normalise(points[size_t(k) + 1] - p);
        // k / n, not k / (n − 1): the curve's value at 1 is never reached.
        const float r = 0.5f * tubeWidth(*line, float(k) / float(n));
        Vec3 offset = glm::cross(dir, mimic_vectors::up) * r;
        const Vec3 centre = plain ? p + shift : linear * p + shift;
        if (tabled) {
            Vec3 across = glm::cross(dir, offset);
            if (!plain) {
                offset = linear * offset;
                across = linear * across;
            }
            for (int j = 0; j < v; ++j) *out++ = centre + offset * cosines[j] + across * sines[j];
        } else {
            const glm::mat3 turn = glm::mat3_cast(quat::angleAxis(angle, dir));
            for (int j = 0; j < v; ++j) {
                *out++ = centre + linear * offset;
                offset = turn * offset;
            }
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
    // that no index is read or checked. In a quad a = (k, j), b = a + 1, c = (k + 1, j), d = c + 1
    // the two triangles (a, b, c) and (c, b, d) share the edge b − c.
    normals.assign(vertices.size(), Vec3(0));
    const Vec3* V = vertices.data();
    Vec3* N = normals.data();
    // A row of quads at a time: their normals first, then each vertex of the row's two rings takes
    // its share once, so that no sum waits on the one stored just before it.
    Vec3 firsts[kMaxRing], seconds[kMaxRing], along[kMaxRing];
    for (int k = 0; k + 2 < n; ++k) {
        const int ring = k * v, next = (k + 1) * v;
        if (v > kMaxRing) {
            for (int j = 0; j < v; ++j) {
                const int a = ring + j, b = a + 1, c = next + j, d = c + 1;
                const Vec3 first = glm::cross(V[b] - V[a], V[c] - V[a]);
                const Vec3 second = glm::cross(V[b] - V[c], V[d] - V[c]);
                N[a] += first;
                N[b] += first + second;
                N[c] += first + second;
                N[d] += second;
            }
            continue;
        }
        // Edges along a ring (b − a, and d − c, which the next row takes as its own b − a) and
        // across (c − a); b − c is their difference.
        if (k == 0)
            for (int j = 0; j < v; ++j) along[j] = V[ring + j + 1] - V[ring + j];
        for (int j = 0; j < v; ++j) {
            const Vec3 across = V[next + j] - V[ring + j];
            const Vec3 below = V[next + j + 1] - V[next + j];
            firsts[j] = glm::cross(along[j], across);
            seconds[j] = glm::cross(along[j] - across, below);
            along[j] = below;
        }
        // Vertex (k, j) is a of quad j and b of quad j − 1; (k + 1, j) is c of quad j and d of
        // quad j − 1. b of the last quad is (k + 1, 0), its d is (k + 2, 0).
        N[ring] += firsts[0];
        for (int j = 1; j < v; ++j) N[ring + j] += firsts[j] + firsts[j - 1] + seconds[j - 1];
        N[next] += firsts[v - 1] + seconds[v - 1] + firsts[0] + seconds[0];
        for (int j = 1; j < v; ++j) N[next + j] += firsts[j] + seconds[j] + seconds[j - 1];
        N[next + v] += seconds[v - 1];
    }
    const int last = (n - 2) * v, tip = (n - 1) * v;
    for (int j = 1; j < v; ++j) {
        const int a = last + j - 1, b = last + j;
        const Vec3 fan = glm::cross(V[b] - V[a], V[tip] - V[a]);
        N[a] += fan;
        N[b] += fan;
        N[tip] += fan;
    }
    for (size_t i = 0, count = normals.size(); i < count; ++i) {
        const float squared = glm::dot(N[i], N[i]);
        // Zero below the shared threshold, as normalising gives.
        N[i] = squared > kNormalizeEpsilon * kNormalizeEpsilon ? N[i] * (1.0f / std::sqrt(squared)) : Vec3(0);
    }
}

void CylinderMesh::reflect(TypeBuilder<CylinderMesh>& t) {
    t.field("myLine", &CylinderMesh::myLine);
    t.field("verticeCount", &CylinderMesh::verticeCount);
    t.field("angle", &CylinderMesh::angle);
    t.field("myFilter", &CylinderMesh::myFilter);
    t.field("mesh", &CylinderMesh::mesh);
}
REGISTER_COMPONENT(CylinderMesh)
