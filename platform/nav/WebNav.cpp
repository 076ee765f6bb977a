// The navigation back end of the browser build. Recast/Detour reaches the page as its own
// WebAssembly module with a JS interface (web/nav-glue.mjs); the mesh is baked and queried there
// through the calls below, with the same steps and numbers as the desktop, and the crowd is
// Detour's own crowd there, driven frame by frame as NavSystem.cpp drives it on the desktop.
#ifdef __EMSCRIPTEN__
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavBakeInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSystem.h"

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

namespace {

// The crowd's calls (web/nav-glue.mjs); agents by their index in the crowd, as in Detour.
EM_JS(int, web_crowd_create, (int mesh, int maxAgents, float radius), {
    return window.gameNav.crowdCreate(mesh, maxAgents, radius);
});
EM_JS(void, web_crowd_release, (int crowd), { window.gameNav.crowdRelease(crowd); });
EM_JS(int, web_crowd_add, (int crowd, float x, float y, float z, float radius, float height, float accel, float speed), {
    return window.gameNav.crowdAdd(crowd, [x, y, z], [radius, height, accel, speed]);
});
EM_JS(void, web_crowd_remove, (int crowd, int index), { window.gameNav.crowdRemove(crowd, index); });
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

// Detour's numbers for an agent's move request.
constexpr int kTargetNone = 0;
constexpr int kTargetFailed = 1;
constexpr int kTargetValid = 2;

struct AgentState {
    bool valid = false;
    bool offMesh = false;
    int targetState = kTargetNone;
    bool replan = false;
    Vec3 position{0}, velocity{0};
    float maxSpeed = 0, maxAcceleration = 0;
    Vec3 target{0};
};

constexpr int kMaxAgents = 64;
constexpr float kMaxCrowdStep = 0.05f;
constexpr float kArriveDistance = 0.05f;
constexpr float kPlaceReach = 2.0f;
constexpr float kMovedTolerance = 0.01f;

}  // namespace

struct NavSystem::Crowd {
    int handle = 0;
    ~Crowd() {
        if (handle) web_crowd_release(handle);
    }
    AgentState state(int index) const {
        float f[15];
        web_crowd_state(handle, index, f);
        AgentState a;
        a.valid = f[0] != 0;
        a.offMesh = f[1] != 0;
        a.targetState = int(f[2]);
        a.replan = f[3] != 0;
        a.position = {f[4], f[5], f[6]};
        a.velocity = {f[7], f[8], f[9]};
        a.maxSpeed = f[10];
        a.maxAcceleration = f[11];
        a.target = {f[12], f[13], f[14]};
        return a;
    }
};

NavSystem::NavSystem(World& world) : world_(world) {}
NavSystem::~NavSystem() = default;

NavBakeReport NavSystem::bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                              const std::vector<NavLink>& links) {
    for (auto& a : agents_)
        if (a) unplace(*a);
    crowd_.reset();
    lastBake_ = mesh_.bake(geometry, settings, links);
    baked_ = true;
    if (lastBake_.ok) {
        if (world_.verbose)
            std::fprintf(stderr, "navigation: baked %d polygons and %d of %zu links from %d triangles in %.1f ms\n",
                         lastBake_.polygons, lastBake_.links, links.size(), lastBake_.triangles,
                         lastBake_.milliseconds);
        if (lastBake_.links < int(links.size()))
            std::fprintf(stderr, "navigation: %zu off-mesh links have an end too far from the mesh\n",
                         links.size() - size_t(lastBake_.links));
        rebuildCrowd();
    } else if (world_.verbose || !agents_.empty() || !links.empty()) {
        std::fprintf(stderr, "navigation: no mesh: %s\n", lastBake_.error.c_str());
    }
    return lastBake_;
}

void NavSystem::rebuildCrowd() {
    crowd_ = std::make_unique<Crowd>();
    crowd_->handle = web_crowd_create(mesh_.impl()->handle, kMaxAgents, mesh_.settings().agentRadius);
    if (!crowd_->handle) {
        std::fprintf(stderr, "navigation: could not set up the crowd\n");
        crowd_.reset();
        return;
    }
    for (auto& a : agents_)
        if (a) place(*a);
}

void NavSystem::sceneCleared() {
    for (auto& a : agents_)
        if (a) a->crowdIndex_ = -1;
    agents_.clear();
    crowd_.reset();
    mesh_.clear();
    lastBake_ = {};
    baked_ = false;
}

void NavSystem::attach(NavAgent& agent) {
    for (auto& a : agents_)
        if (a.get() == &agent) return;
    agents_.emplace_back(&agent);
    place(agent);
}

void NavSystem::detach(NavAgent& agent) {
    unplace(agent);
    std::erase_if(agents_, [&](const Ref<NavAgent>& a) { return !a || a.get() == &agent; });
}

bool NavSystem::placed(const NavAgent& agent) const {
    return crowd_ && agent.crowdIndex_ >= 0 && crowd_->state(agent.crowdIndex_).valid;
}

bool NavSystem::onLink(const NavAgent& agent) const {
    return placed(agent) && crowd_->state(agent.crowdIndex_).offMesh;
}

void NavSystem::place(NavAgent& agent) {
    if (!crowd_ || agent.crowdIndex_ >= 0) return;
    const NavBakeSettings& s = mesh_.settings();
    float side = s.agentRadius * kPlaceReach;
    auto point = mesh_.nearestPoint(agent.transform().position(), {side, s.agentHeight, side});
    if (!point) return;  // tried again every frame, so that moving the object onto the mesh works
    int index = web_crowd_add(crowd_->handle, point->x, point->y, point->z, s.agentRadius, s.agentHeight,
                              agent.acceleration > 0 ? agent.acceleration : 0.001f, agent.speed > 0 ? agent.speed : 0);
    if (index < 0) {
        std::fprintf(stderr, "navigation: more than %d agents; %s stays where it is\n", kMaxAgents,
                     agent.object().path().c_str());
        return;
    }
    AgentState st = crowd_->state(index);
    if (!st.valid) {
        web_crowd_remove(crowd_->handle, index);
        return;
    }
    agent.crowdIndex_ = index;
    agent.transform().setPosition(st.position);
    agent.written_ = agent.transform().position();
    agent.velocity_ = vec::zero;
    if (agent.wantsDestination_) {
        agent.requestPending_ = true;
        request(agent);
    }
}

void NavSystem::unplace(NavAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) web_crowd_remove(crowd_->handle, agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.velocity_ = vec::zero;
}

void NavSystem::request(NavAgent& agent) {
    if (!placed(agent) || !agent.wantsDestination_) return;
    agent.requestPending_ = false;
    // The nearest point of the mesh, searched in growing boxes so that a destination off the mesh
    // still finds the closest floor rather than any floor.
    std::optional<Vec3> point;
    for (float reach : {1.0f, 4.0f, 16.0f, 64.0f})
        if ((point = mesh_.nearestPoint(agent.requested_, {reach, reach, reach}))) break;
    if (!point) {
        agent.pathFound_ = false;
        brake(agent);
        return;
    }
    agent.target_ = *point;
    agent.arrived_ = false;
    if (!web_crowd_move(crowd_->handle, agent.crowdIndex_, point->x, point->y, point->z)) {
        agent.pathFound_ = false;
        return;
    }
    agent.requestPending_ = true;  // until the crowd has planned it
}

void NavSystem::brake(NavAgent& agent) {
    if (placed(agent)) web_crowd_reset(crowd_->handle, agent.crowdIndex_);
}

void NavSystem::setVelocity(NavAgent& agent, Vec3 v) {
    if (!placed(agent) || crowd_->state(agent.crowdIndex_).offMesh) return;
    web_crowd_velocity(crowd_->handle, agent.crowdIndex_, v.x, v.y, v.z);
}

float NavSystem::remainingDistance(const NavAgent& agent) const {
    if (!placed(agent) || !agent.wantsDestination_) return 0;
    AgentState st = crowd_->state(agent.crowdIndex_);
    if (agent.arrived_ || !agent.pathFound_ || st.targetState != kTargetValid)
        return glm::length(agent.target_ - st.position);
    return web_crowd_remaining(crowd_->handle, agent.crowdIndex_);
}

void NavSystem::frame(float dt) {
    std::erase_if(agents_, [](const Ref<NavAgent>& a) { return !a; });
    if (!baked_ && !agents_.empty()) bake();
    if (!crowd_ || dt <= 0) return;

    for (auto& ref : agents_) {
        NavAgent& a = *ref;
        if (a.crowdIndex_ < 0) {
            place(a);
            continue;
        }
        if (glm::length(a.transform().position() - a.written_) > kMovedTolerance) {
            unplace(a);
            place(a);
            if (a.crowdIndex_ < 0) continue;
        }
        AgentState st = crowd_->state(a.crowdIndex_);
        float speed = a.speed > 0 ? a.speed : 0;
        float accel = a.acceleration > 0 ? a.acceleration : 0.001f;
        // The crowd only slows down right at the end of its path: to stop short of it, the top
        // speed falls so that braking ends at the stopping distance.
        if (a.stoppingDistance > 0 && a.pathFound_ && !a.arrived_ && st.targetState == kTargetValid && !st.offMesh) {
            float left = remainingDistance(a) - a.stoppingDistance;
            speed = std::min(speed, std::sqrt(2 * accel * std::max(left, 0.0f)));
        }
        if (st.maxSpeed != speed || st.maxAcceleration != accel) web_crowd_speed(crowd_->handle, a.crowdIndex_, speed, accel);
        if (a.wantsDestination_ && a.requestPending_ && st.targetState == kTargetNone) request(a);
    }

    int steps = int(std::ceil(dt / kMaxCrowdStep));
    for (int i = 0; i < steps; ++i) web_crowd_update(crowd_->handle, dt / float(steps));

    for (auto& ref : agents_) {
        NavAgent& a = *ref;
        if (a.crowdIndex_ < 0) continue;
        AgentState st = crowd_->state(a.crowdIndex_);
        Vec3 before = a.written_;
        a.transform().setPosition(st.position);
        a.written_ = a.transform().position();
        // The crowd reports no velocity on a link, but the object still moves.
        a.velocity_ = st.offMesh ? (st.position - before) / dt : st.velocity;

        Vec3 flat{a.velocity_.x, 0, a.velocity_.z};
        if (glm::length(flat) > 0.05f && a.angularSpeed > 0)
            a.transform().setRotation(
                quat::rotateTowards(a.transform().rotation(), quat::lookRotation(flat), a.angularSpeed * dt));

        if (a.requestPending_ && st.targetState == kTargetValid && !st.replan) {
            a.requestPending_ = false;
            a.pathFound_ = true;
            a.target_ = st.target;
        } else if (a.requestPending_ && st.targetState == kTargetFailed) {
            a.requestPending_ = false;
            a.pathFound_ = false;
        }
        if (a.pathFound_ && !a.arrived_ && !st.offMesh && st.targetState == kTargetValid &&
            remainingDistance(a) <= a.stoppingDistance + kArriveDistance) {
            a.arrived_ = true;
            web_crowd_reset(crowd_->handle, a.crowdIndex_);
        }
    }
}

}  // namespace engine
#endif
