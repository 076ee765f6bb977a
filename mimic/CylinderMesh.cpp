#include "mimic/CylinderMesh.h"

#include "mimic/MimicVectors.h"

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
    LineRenderer* line = myLine.get();
    ProceduralMesh* m = mesh.get();
    if (!line || !m || verticeCount < 1) return;
    const std::vector<Vec3>& points = line->points;
    const int n = int(points.size());
    if (n < 2) return;

    const int v = std::min(verticeCount, kMaxVertices);
    angle = 360.0f / float(v);
    // resize() and clear() keep the capacity, so a warmed-up tube builds without allocating.
    m->vertices.resize(size_t(n - 1) * size_t(v) + 1);
    m->triangles.clear();
    Vec3* out = m->vertices.data();

    const Mat4 toLocal = transform().worldToLocal();
    auto local = [&toLocal](Vec3 world) { return Vec3(toLocal * Vec4(world, 1.0f)); };

    for (int k = 0; k + 1 < n; ++k) {
        const Vec3 p = points[size_t(k)];
        const Vec3 dir = mimic_vectors::normalise(points[size_t(k) + 1] - p);
        // k / n, not k / (n − 1): the curve's value at 1 is never reached.
        const float r = 0.5f * tubeWidth(*line, float(k) / float(n));
        const glm::mat3 turn = glm::mat3_cast(quat::angleAxis(angle, dir));
        Vec3 offset = glm::cross(dir, mimic_vectors::up) * r;
        for (int j = 0; j < v; ++j) {
            *out++ = local(p + offset);
            offset = turn * offset;
        }
    }
    *out = local(points[size_t(n) - 1]);

    appendTriangles(n, v, m->triangles);
    m->recalculateNormals();
}

void CylinderMesh::reflect(TypeBuilder<CylinderMesh>& t) {
    t.field("myLine", &CylinderMesh::myLine);
    t.field("verticeCount", &CylinderMesh::verticeCount);
    t.field("angle", &CylinderMesh::angle);
    t.field("myFilter", &CylinderMesh::myFilter);
    t.field("mesh", &CylinderMesh::mesh);
}
REGISTER_COMPONENT(CylinderMesh)
