// The navigation back end of the browser build. Recast/Detour reaches the page as its own
// WebAssembly module with a JS interface (web/nav-glue.mjs); the mesh is baked and queried there
// through the calls below, with the same steps and numbers as the desktop. The crowd is not
// wired yet: agents stay unplaced in the browser and say so, rather than pretend to walk.
#ifdef __EMSCRIPTEN__
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavBakeInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSystem.h"

#include <emscripten.h>

#include <chrono>
#include <cstdio>

namespace engine {

namespace {

// Geometry as flat floats, settings as seven floats, links as eight floats each
// (start, end, two-way, radius); out gets the polygon and joined-link counts.
EM_JS(int, web_nav_bake, (const float* verts, int nverts, const int* indices, int nindices, const float* settings,
                          const float* links, int nlinks, int* out, char* error, int errorSize), {
    var fail = function(text) { stringToUTF8(text, error, errorSize); return 0; };
    if (!window.gameNav) return fail('the navigation library is not loaded in this page');
    var sp = HEAPF32.subarray(settings >> 2, (settings >> 2) + 7);
    var s = {agentRadius: sp[0], agentHeight: sp[1], maxClimb: sp[2], maxSlope: sp[3], cellSize: sp[4],
             cellHeight: sp[5], minRegionArea: sp[6]};
    var ls = [];
    for (var i = 0; i < nlinks; i++) ls.push(Array.from(HEAPF32.subarray((links >> 2) + 8 * i, (links >> 2) + 8 * i + 8)));
    var r;
    try {
        r = window.gameNav.bake(HEAPF32.slice(verts >> 2, (verts >> 2) + 3 * nverts),
                                HEAP32.slice(indices >> 2, (indices >> 2) + nindices), s, ls);
    } catch (e) {
        return fail('the navigation library failed: ' + e);
    }
    if (r.error) return fail(r.error);
    HEAP32[out >> 2] = r.polygons;
    HEAP32[(out >> 2) + 1] = r.links;
    return r.handle;
});

EM_JS(void, web_nav_release, (int handle), {
    if (window.gameNav) window.gameNav.release(handle);
});

// out: the point and whether p lies over the polygon; 0 when nothing is within the extents.
EM_JS(int, web_nav_nearest, (int handle, float x, float y, float z, float hx, float hy, float hz, float* out), {
    var r = window.gameNav.nearest(handle, [x, y, z], [hx, hy, hz]);
    if (!r) return 0;
    HEAPF32.set(r.point, out >> 2);
    HEAPF32[(out >> 2) + 3] = r.over ? 1 : 0;
    return 1;
});

// The corners as flat floats; the count of floats (at most max).
EM_JS(int, web_nav_path, (int handle, float fx, float fy, float fz, float tx, float ty, float tz, float radius,
                          float height, float* out, int max), {
    var p = window.gameNav.path(handle, [fx, fy, fz], [tx, ty, tz], {agentRadius: radius, agentHeight: height});
    var n = Math.min(p.length, max);
    HEAPF32.set(p.slice(0, n), out >> 2);
    return n;
});

// With max 0 only the count of floats; then the triangles themselves.
EM_JS(int, web_nav_triangles, (int handle, float* out, int max), {
    var t = window.gameNav.triangles(handle);
    if (max > 0) HEAPF32.set(t.slice(0, max), out >> 2);
    return t.length;
});

constexpr int kMaxPathFloats = 512 * 3;

}  // namespace

struct NavMesh::Impl {
    NavBakeSettings settings;
    int handle = 0;
    int polygons = 0;
    ~Impl() { release(); }
    void release() {
        if (handle) web_nav_release(handle);
        handle = 0;
        polygons = 0;
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

void NavMesh::clear() { impl_->release(); }
bool NavMesh::empty() const { return impl_->handle == 0; }
const NavBakeSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::polygonCount() const { return impl_->polygons; }

NavBakeReport NavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& s, const std::vector<NavLink>& links) {
    auto started = std::chrono::steady_clock::now();
    NavBakeReport report;
    report.triangles = int(geometry.triangleCount());
    impl_->release();
    impl_->settings = s;
    report.error = nav::checkBakeInput(geometry, s);
    if (report.error.empty()) {
        const float settings[7] = {s.agentRadius, s.agentHeight, s.maxClimb,    s.maxSlope,
                                   s.cellSize,    s.cellHeight,  s.minRegionArea};
        std::vector<float> flat;
        for (const NavLink& l : links)
            flat.insert(flat.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z,
                                     l.bidirectional ? 1.0f : 0.0f, l.radius});
        int counts[2] = {0, 0};
        char error[256] = "";
        impl_->handle = web_nav_bake(&geometry.vertices[0].x, int(geometry.vertices.size()), geometry.indices.data(),
                                     int(geometry.indices.size()), settings, flat.data(), int(links.size()), counts,
                                     error, int(sizeof error));
        if (impl_->handle) {
            impl_->polygons = counts[0];
            report.links = counts[1];
        } else {
            report.error = error;
        }
    }
    report.ok = report.error.empty();
    report.polygons = impl_->polygons;
    report.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return report;
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3 p, Vec3 e) const {
    float out[4];
    if (empty() || !web_nav_nearest(impl_->handle, p.x, p.y, p.z, e.x, e.y, e.z, out)) return std::nullopt;
    return Vec3{out[0], out[1], out[2]};
}

bool NavMesh::isOnMesh(Vec3 p) const {
    float out[4];
    return !empty() && web_nav_nearest(impl_->handle, p.x, p.y, p.z, 0.05f, 0.5f, 0.05f, out) && out[3] != 0;
}

std::vector<Vec3> NavMesh::findPath(Vec3 from, Vec3 to) const {
    std::vector<Vec3> out;
    if (empty()) return out;
    std::vector<float> flat(kMaxPathFloats);
    int n = web_nav_path(impl_->handle, from.x, from.y, from.z, to.x, to.y, to.z, impl_->settings.agentRadius,
                         impl_->settings.agentHeight, flat.data(), kMaxPathFloats);
    for (int i = 0; i + 2 < n; i += 3) out.push_back({flat[i], flat[i + 1], flat[i + 2]});
    return out;
}

std::vector<Vec3> NavMesh::debugTriangles() const {
    std::vector<Vec3> out;
    if (empty()) return out;
    int n = web_nav_triangles(impl_->handle, nullptr, 0);
    std::vector<float> flat(static_cast<size_t>(n));
    if (n > 0) web_nav_triangles(impl_->handle, flat.data(), n);
    for (int i = 0; i + 2 < n; i += 3) out.push_back({flat[i], flat[i + 1], flat[i + 2]});
    return out;
}

struct NavSystem::Crowd {};

NavSystem::NavSystem(World& world) : world_(world) {}
NavSystem::~NavSystem() = default;

NavBakeReport NavSystem::bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                              const std::vector<NavLink>& links) {
    lastBake_ = mesh_.bake(geometry, settings, links);
    baked_ = true;
    if (lastBake_.ok) {
        if (world_.verbose)
            std::fprintf(stderr, "navigation: baked %d polygons and %d of %zu links from %d triangles in %.1f ms\n",
                         lastBake_.polygons, lastBake_.links, links.size(), lastBake_.triangles,
                         lastBake_.milliseconds);
        if (!agents_.empty()) std::fprintf(stderr, "navigation: agents do not walk in the browser build yet\n");
    } else if (world_.verbose || !agents_.empty() || !links.empty()) {
        std::fprintf(stderr, "navigation: no mesh: %s\n", lastBake_.error.c_str());
    }
    return lastBake_;
}

void NavSystem::rebuildCrowd() {}

void NavSystem::sceneCleared() {
    agents_.clear();
    mesh_.clear();
    lastBake_ = {};
    baked_ = false;
}

void NavSystem::attach(NavAgent& agent) {
    for (auto& a : agents_)
        if (a.get() == &agent) return;
    agents_.emplace_back(&agent);
}

void NavSystem::detach(NavAgent& agent) {
    std::erase_if(agents_, [&](const Ref<NavAgent>& a) { return !a || a.get() == &agent; });
}

bool NavSystem::placed(const NavAgent&) const { return false; }
bool NavSystem::onLink(const NavAgent&) const { return false; }
void NavSystem::place(NavAgent&) {}
void NavSystem::unplace(NavAgent&) {}
void NavSystem::request(NavAgent&) {}
void NavSystem::brake(NavAgent&) {}
void NavSystem::setVelocity(NavAgent&, Vec3) {}
float NavSystem::remainingDistance(const NavAgent&) const { return 0; }
void NavSystem::frame(float) {}

}  // namespace engine
#endif
