#include "mimic/CylinderMesh.h"

#include "mimic/FloatLanes.h"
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

namespace {

using float_lanes::kWidth;
using float_lanes::Lanes;
namespace fl = float_lanes;

// One tube's working rows, shared by every tube (they are built one after another): positions,
// the two triangle normals of every quad and the summed vertex normals, each as rows of x, y and z
// so that four vertices are worked on at once. Rows carry kWidth spare floats, since the last
// group of four may run past a row's end; the quads' rows also start with ring + 1 zeros, so that
// a vertex can read the quads before it without a bounds test.
struct TubeRows {
    std::vector<float> rows;
    size_t stride = 0;
    size_t pad = 0;
    float* x[12] = {};
    // The ring turns for the current ring size, with kWidth zeros after them.
    int tableRing = -1;
    std::vector<float> cosines, sines;

    void size(size_t count, int ring) {
        pad = size_t(ring) + 1;
        stride = pad + count + kWidth;
        // resize() keeps the capacity: a warmed-up build allocates nothing.
        rows.resize(12 * stride);
        for (size_t r = 0; r < 12; ++r) x[r] = rows.data() + r * stride;
        if (ring != tableRing) {
            cosines.assign(size_t(ring) + kWidth, 0.0f);
            sines.assign(size_t(ring) + kWidth, 0.0f);
            const float angle = 360.0f / float(ring);
            for (int j = 0; j < ring; ++j) {
                const float a = glm::radians(angle * float(j));
                cosines[size_t(j)] = std::cos(a);
                sines[size_t(j)] = std::sin(a);
            }
            tableRing = ring;
        }
    }
    float* px() { return x[0]; }
    float* py() { return x[1]; }
    float* pz() { return x[2]; }
    // Quad rows are offset by pad: index q of the quads is at q + pad.
    float* fx() { return x[3] + pad; }
    float* fy() { return x[4] + pad; }
    float* fz() { return x[5] + pad; }
    float* sx() { return x[6] + pad; }
    float* sy() { return x[7] + pad; }
    float* sz() { return x[8] + pad; }
    float* nx() { return x[9]; }
    float* ny() { return x[10]; }
    float* nz() { return x[11]; }
};

thread_local TubeRows tubeRows;

// Four vertices are stored as twelve floats at once.
static_assert(sizeof(Vec3) == 3 * sizeof(float));

struct Lanes3 {
    Lanes x, y, z;
};
inline Lanes3 load3(const float* x, const float* y, const float* z, size_t i) {
    return {fl::load(x + i), fl::load(y + i), fl::load(z + i)};
}
inline Lanes3 operator-(const Lanes3& a, const Lanes3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// As glm::cross.
inline Lanes3 cross(const Lanes3& a, const Lanes3& b) {
    return {a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y};
}

// The area-weighted vertex normals of the layout (what recomputing them from the triangle list
// gives), from the positions in the rows, written to normals. Ring k's vertex j is vertex k·v + j,
// and the seam running on into the next ring makes the quads one flat run: quad q has the corners
// a = q, b = q + 1, c = q + v, d = q + v + 1 and the triangles (a, b, c) and (c, b, d). So every
// vertex i gathers the first triangle of quad i, both of quads i − 1 and i − v, and the second of
// quad i − v − 1; the end fan is added on its own.
void tubeNormals(TubeRows& r, size_t count, int n, int v, std::vector<Vec3>& normals) {
    const size_t quads = size_t(n - 2) * size_t(v), ring = size_t(v);
    const float *X = r.px(), *Y = r.py(), *Z = r.pz();
    float *FX = r.fx(), *FY = r.fy(), *FZ = r.fz(), *SX = r.sx(), *SY = r.sy(), *SZ = r.sz();
    for (size_t q = 0; q < quads; q += kWidth) {
        const Lanes3 a = load3(X, Y, Z, q), b = load3(X, Y, Z, q + 1), c = load3(X, Y, Z, q + ring),
                     d = load3(X, Y, Z, q + ring + 1);
        const Lanes3 first = cross(b - a, c - a), second = cross(b - c, d - c);
        fl::store(FX + q, first.x);
        fl::store(FY + q, first.y);
        fl::store(FZ + q, first.z);
        fl::store(SX + q, second.x);
        fl::store(SY + q, second.y);
        fl::store(SZ + q, second.z);
    }
    // No quads before the first or after the last.
    for (float* row : {FX, FY, FZ, SX, SY, SZ}) {
        std::fill(row - r.pad, row, 0.0f);
        std::fill(row + quads, row + count + kWidth, 0.0f);
    }
    float *NX = r.nx(), *NY = r.ny(), *NZ = r.nz();
    auto gather = [&](const float* F, const float* S, float* N) {
        for (size_t i = 0; i < count; i += kWidth)
            fl::store(N + i, fl::load(F + i) + (fl::load(F + i - 1) + fl::load(S + i - 1)) +
                                 (fl::load(F + i - ring) + fl::load(S + i - ring)) + fl::load(S + i - ring - 1));
    };
    gather(FX, SX, NX);
    gather(FY, SY, NY);
    gather(FZ, SZ, NZ);
    const size_t last = size_t(n - 2) * ring, tip = size_t(n - 1) * ring;
    for (size_t j = 1; j < ring; ++j) {
        const size_t a = last + j - 1, b = last + j;
        const Vec3 A(X[a], Y[a], Z[a]);
        const Vec3 fan = glm::cross(Vec3(X[b], Y[b], Z[b]) - A, Vec3(X[tip], Y[tip], Z[tip]) - A);
        for (size_t i : {a, b, tip}) {
            NX[i] += fan.x;
            NY[i] += fan.y;
            NZ[i] += fan.z;
        }
    }
    normals.resize(count);
    Vec3* out = normals.data();
    const Lanes limit = fl::splat(kNormalizeEpsilon * kNormalizeEpsilon);
    for (size_t i = 0; i < count; i += kWidth) {
        const Lanes x = fl::load(NX + i), y = fl::load(NY + i), z = fl::load(NZ + i);
        const Lanes squared = x * x + y * y + z * z;
        // Zero below the shared threshold, as normalising gives.
        const auto kept = squared > limit;
        const Lanes scale = fl::keep(fl::splat(1.0f) / fl::sqrt(squared), kept);
        const Lanes ux = x * scale, uy = y * scale, uz = z * scale;
        if (i + kWidth <= count) {
            fl::storeInterleaved(&out[i].x, ux, uy, uz);
            continue;
        }
        for (size_t l = 0; i + l < count; ++l) out[i + l] = Vec3(ux[l], uy[l], uz[l]);
    }
}

}  // namespace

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
    const size_t count = size_t(n - 1) * size_t(v) + 1;
    TubeRows& r = tubeRows;
    r.size(count, v);
    float *X = r.px(), *Y = r.py(), *Z = r.pz();

    // The world-to-local matrix split so that a ring's centre is converted once and its offsets
    // as directions; a strand under an unturned, unscaled body skips the directions' product.
    const Mat4 toLocal = transform().worldToLocal();
    const glm::mat3 linear(toLocal);
    const bool plain = linear == glm::mat3(1.0f);
    const Vec3 shift(toLocal[3]);
    // Turning the ring's first offset o, which lies across dir, by j steps of the angle about dir
    // gives o cos + (dir x o) sin: the same for every ring, so the sines come from the table.
    const float* cosines = r.cosines.data();
    const float* sines = r.sines.data();
    for (int k = 0; k + 1 < n; ++k) {
        const Vec3 p = points[size_t(k)];
        const Vec3 dir = mimic_vectors::normalise(points[size_t(k) + 1] - p);
        // k / n, not k / (n − 1): the curve's value at 1 is never reached.
        const float radius = 0.5f * tubeWidth(*line, float(k) / float(n));
        Vec3 offset = glm::cross(dir, mimic_vectors::up) * radius;
        const Vec3 centre = plain ? p + shift : linear * p + shift;
        Vec3 across = glm::cross(dir, offset);
        if (!plain) {
            offset = linear * offset;
            across = linear * across;
        }
        // A ring of fewer than four runs into the next, which is written after it.
        const size_t at = size_t(k) * size_t(v);
        for (int j = 0; j < v; j += kWidth) {
            const Lanes c = fl::load(cosines + j), s = fl::load(sines + j);
            fl::store(X + at + size_t(j), fl::splat(centre.x) + fl::splat(offset.x) * c + fl::splat(across.x) * s);
            fl::store(Y + at + size_t(j), fl::splat(centre.y) + fl::splat(offset.y) * c + fl::splat(across.y) * s);
            fl::store(Z + at + size_t(j), fl::splat(centre.z) + fl::splat(offset.z) * c + fl::splat(across.z) * s);
        }
    }
    const Vec3 tip(toLocal * Vec4(points[size_t(n) - 1], 1.0f));
    X[count - 1] = tip.x;
    Y[count - 1] = tip.y;
    Z[count - 1] = tip.z;
    // What the last group of four reads past the tip.
    for (float* row : {X, Y, Z}) std::fill(row + count, row + count + kWidth, 0.0f);

    // resize() keeps the capacity, so a warmed-up tube builds without allocating.
    m->vertices.resize(count);
    Vec3* out = m->vertices.data();
    size_t i = 0;
    for (; i + kWidth <= count; i += kWidth)
        fl::storeInterleaved(&out[i].x, fl::load(X + i), fl::load(Y + i), fl::load(Z + i));
    for (; i < count; ++i) out[i] = Vec3(X[i], Y[i], Z[i]);

    // The index layout depends only on the point and ring counts: written again only when they change.
    const size_t indices = size_t(3 * ((n - 2) * v * 2 + (v - 1)));
    if (n != layoutPoints_ || v != layoutRing_ || m->triangles.size() != indices) {
        // A strand grows a point at a time, and a pooled one grows again past where it last
        // stopped: room for twice the list, so that growing takes a few allocations, not one a point.
        if (m->triangles.capacity() < indices) m->triangles.reserve(std::max(indices, 2 * m->triangles.capacity()));
        m->triangles.clear();
        appendTriangles(n, v, m->triangles);
        layoutPoints_ = n;
        layoutRing_ = v;
    }
    tubeNormals(r, count, n, v, m->normals);
    m->markChanged();
}

void CylinderMesh::reflect(TypeBuilder<CylinderMesh>& t) {
    t.field("myLine", &CylinderMesh::myLine);
    t.field("verticeCount", &CylinderMesh::verticeCount);
    t.field("angle", &CylinderMesh::angle);
    t.field("myFilter", &CylinderMesh::myFilter);
    t.field("mesh", &CylinderMesh::mesh);
}
REGISTER_COMPONENT(CylinderMesh)
