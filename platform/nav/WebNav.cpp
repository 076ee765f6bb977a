// The navigation back end of the browser build. Recast/Detour reaches the page as its own
// WebAssembly module with a JS interface (web/nav-glue.mjs); the mesh is baked and queried there
// through the calls below, with the same steps and numbers as the desktop; the crowd is Detour's
// own crowd there. The library's JS interface hides the path corridor, so the distance left is
// summed over the agent's next corners (or a path planned afresh) and the goal is the target.
#ifdef __EMSCRIPTEN__
#include "platform/nav/NavBakeInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavCrowd.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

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
        // slice copies the vertices and indices out of this module's heap; a subarray would be a
        // view that goes stale when the heap grows. The shift by two turns byte addresses into
        // indices of 4-byte elements.
        r = window.gameNav.bake(HEAPF32.slice(verts >> 2, (verts >> 2) + 3 * nverts),
                                HEAP32.slice(indices >> 2, (indices >> 2) + nindices), s, ls);
    } catch (e) {
        // A throw becomes text and handle 0, so it never unwinds through the C++ caller.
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

// Room for 512 corners of three floats, 1536 in all. web_nav_path cuts a longer path at its far
// end, so the result then stops short of the goal.
constexpr int kMaxPathFloats = 512 * 3;

}  // namespace

// Owns one baked mesh in the JS module through its handle, where 0 stands for no mesh. The
// settings survive release(), so after clear() they still show the last bake's values.
struct NavMesh::Impl {
    NavBakeSettings settings;
    int handle = 0;
    int polygons = 0;
    ~Impl() { release(); }
    // Zeroing the handle lets this run twice without releasing the same mesh again, as when
    // clear() is followed by the destructor.
    void release() {
        if (handle) web_nav_release(handle);
        handle = 0;
        polygons = 0;
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
// Moving takes the Impl along, so a moved-from mesh may only be destroyed or assigned to: even
// empty() would read through a null pointer.
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

void NavMesh::clear() { impl_->release(); }
// Rests on the handle, not the polygon count: a bake that returned a handle with no polygons would
// still count as a mesh.
bool NavMesh::empty() const { return impl_->handle == 0; }
const NavBakeSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::polygonCount() const { return impl_->polygons; }

// Drops the old mesh before the input is checked, so a failed bake leaves the mesh empty with the
// new settings in place. The time covers the whole call, whether it succeeded or not.
NavBakeReport NavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& s, const std::vector<NavLink>& links) {
    auto started = std::chrono::steady_clock::now();
    NavBakeReport report;
    report.triangles = int(geometry.triangleCount());
    impl_->release();
    impl_->settings = s;
    report.error = nav::checkBakeInput(geometry, s);
    if (report.error.empty()) {
        // The order must match sp[0] to sp[6] in web_nav_bake, which reads these by position.
        const float settings[7] = {s.agentRadius, s.agentHeight, s.maxClimb,    s.maxSlope,
                                   s.cellSize,    s.cellHeight,  s.minRegionArea};
        std::vector<float> flat;
        // The stride must match the 8 * i in web_nav_bake: the second link is read from floats 8
        // to 15. With no links data() may be null, but the loop there then reads nothing.
        for (const NavLink& l : links)
            flat.insert(flat.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z,
                                     l.bidirectional ? 1.0f : 0.0f, l.radius});
        int counts[2] = {0, 0};
        // stringToUTF8 cuts a longer message to fit these 256 bytes, the closing zero included.
        char error[256] = "";
        // Needs at least one vertex, as it takes the address of the first, and a Vec3 of three
        // packed floats, as the JS side reads 3 * nverts floats from there.
        impl_->handle = web_nav_bake(&geometry.vertices[0].x, int(geometry.vertices.size()), geometry.indices.data(),
                                     int(geometry.indices.size()), settings, flat.data(), int(links.size()), counts,
                                     error, int(sizeof error));
        // The counts are written only on success; otherwise polygons stays at the 0 that release()
        // set.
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

// empty() has to be tested first: web_nav_nearest uses window.gameNav unchecked, and only a
// non-zero handle shows that the library was there.
std::optional<Vec3> NavMesh::nearestPoint(Vec3 p, Vec3 e) const {
    float out[4];
    if (empty() || !web_nav_nearest(impl_->handle, p.x, p.y, p.z, e.x, e.y, e.z, out)) return std::nullopt;
    return Vec3{out[0], out[1], out[2]};
}

// Searches 0.05 sideways and 0.5 up or down, then also asks that p lie over the polygon found. A
// point 0.03 outside an edge may find a polygon and still fail on out[3].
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
    // Stops before an incomplete corner: with n = 7 it takes the floats from 0 and 3 and leaves
    // the seventh.
    for (int i = 0; i + 2 < n; i += 3) out.push_back({flat[i], flat[i + 1], flat[i + 2]});
    return out;
}

std::vector<Vec3> NavMesh::debugTriangles() const {
    std::vector<Vec3> out;
    if (empty()) return out;
    // With max 0 nothing is written, so the null buffer is never touched; the count sizes the
    // buffer for the second call.
    int n = web_nav_triangles(impl_->handle, nullptr, 0);
    std::vector<float> flat(static_cast<size_t>(n));
    if (n > 0) web_nav_triangles(impl_->handle, flat.data(), n);
    for (int i = 0; i + 2 < n; i += 3) out.push_back({flat[i], flat[i + 1], flat[i + 2]});
    return out;
}

namespace {

// The crowd's calls (web/nav-glue.mjs); agents by their index in the crowd, as in Detour.
EM_JS(int, web_crowd_create, (int mesh, int maxAgents, float radius), {
    return window.gameNav.crowdCreate(mesh, maxAgents, radius);
});
// The crowd calls do not check window.gameNav; they rest on a crowd that was created, which needs
// the library.
EM_JS(void, web_crowd_release, (int crowd), { window.gameNav.crowdRelease(crowd); });
EM_JS(int, web_crowd_add, (int crowd, float x, float y, float z, float radius, float height, float accel, float speed), {
    return window.gameNav.crowdAdd(crowd, [x, y, z], [radius, height, accel, speed]);
});
EM_JS(void, web_crowd_remove, (int crowd, int index), { window.gameNav.crowdRemove(crowd, index); });
// Writes as many floats as crowdState returns, with no limit of its own, so out must have room for
// all of them.
EM_JS(void, web_crowd_state, (int crowd, int index, float* out), {
    HEAPF32.set(window.gameNav.crowdState(crowd, index), out >> 2);
});
EM_JS(void, web_crowd_speed, (int crowd, int index, float speed, float accel), {
    window.gameNav.crowdSpeed(crowd, index, speed, accel);
});
EM_JS(int, web_crowd_move, (int crowd, int index, float x, float y, float z), {
    return window.gameNav.crowdMove(crowd, index, [x, y, z]);
});
EM_JS(void, web_crowd_reset, (int crowd, int index), { window.gameNav.crowdReset(crowd, index); });
EM_JS(void, web_crowd_velocity, (int crowd, int index, float x, float y, float z), {
    window.gameNav.crowdVelocity(crowd, index, [x, y, z]);
});
EM_JS(void, web_crowd_update, (int crowd, float dt), { window.gameNav.crowdUpdate(crowd, dt); });
EM_JS(float, web_crowd_remaining, (int crowd, int index), { return window.gameNav.crowdRemaining(crowd, index); });

}  // namespace

namespace nav {

// Has no destructor that frees the handle, unlike NavMesh::Impl; ~Crowd does it.
struct Crowd::Impl {
    int handle = 0;
};

// An empty mesh leaves the handle at 0, so test ok() before using the other methods, which pass it
// on unchecked. The mesh's handle is read once: after another bake this crowd does not follow the
// mesh to its new handle.
Crowd::Crowd(const NavMesh& mesh, int maxAgents, float radius) : impl_(std::make_unique<Impl>()) {
    if (!mesh.empty()) impl_->handle = web_crowd_create(mesh.impl()->handle, maxAgents, radius);
}
Crowd::~Crowd() {
    if (impl_->handle) web_crowd_release(impl_->handle);
}
bool Crowd::ok() const { return impl_->handle != 0; }

// Only the radius and height are taken from s. Acceleration comes before speed here but after it
// in setSpeed(), and swapped floats would still compile.
int Crowd::add(Vec3 p, const NavBakeSettings& s, float acceleration, float speed) {
    return web_crowd_add(impl_->handle, p.x, p.y, p.z, s.agentRadius, s.agentHeight, acceleration, speed);
}
void Crowd::remove(int index) { web_crowd_remove(impl_->handle, index); }

// Fetches a fresh copy from JS on each call. Flags and numbers share one float array, so the slots
// must keep the order crowdState writes them in.
AgentState Crowd::state(int index) const {
    float f[15];
    web_crowd_state(impl_->handle, index, f);
    AgentState a;
    a.valid = f[0] != 0;
    a.offMesh = f[1] != 0;
    int target = int(f[2]);
    // Codes 0 to 2 are cast as they are, so those Target values must keep the numbering of
    // crowdState. A 1 passes through; a 5 or -1 becomes Other.
    a.target = target >= 0 && target <= 2 ? Target(target) : Target::Other;
    a.replan = f[3] != 0;
    a.position = {f[4], f[5], f[6]};
    a.velocity = {f[7], f[8], f[9]};
    a.maxSpeed = f[10];
    a.maxAcceleration = f[11];
    a.goal = {f[12], f[13], f[14]};
    return a;
}

void Crowd::setSpeed(int index, float speed, float acceleration) {
    web_crowd_speed(impl_->handle, index, speed, acceleration);
}
bool Crowd::move(int index, Vec3 p) { return web_crowd_move(impl_->handle, index, p.x, p.y, p.z) != 0; }
void Crowd::reset(int index) { web_crowd_reset(impl_->handle, index); }
void Crowd::setVelocity(int index, Vec3 v) { web_crowd_velocity(impl_->handle, index, v.x, v.y, v.z); }
// dt goes through as given, neither clamped nor split here, so the caller chooses the step.
void Crowd::update(float dt) { web_crowd_update(impl_->handle, dt); }
float Crowd::remaining(int index) const { return web_crowd_remaining(impl_->handle, index); }

}  // namespace nav

}  // namespace engine
#endif
