// The navigation back end of the browser build. Recast/Detour reaches the page only as its own
// WebAssembly module with a JS interface; until the mesh and crowd are wired to it, a bake in
// the browser fails and says so, agents stay unplaced, and nothing pretends to navigate.
#ifdef __EMSCRIPTEN__
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSystem.h"

#include <cstdio>

namespace engine {

namespace {
constexpr const char* kUnwired = "the browser build does not reach the navigation library yet";
}

struct NavMesh::Impl {
    NavBakeSettings settings;
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

void NavMesh::clear() {}
bool NavMesh::empty() const { return true; }
const NavBakeSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::polygonCount() const { return 0; }

NavBakeReport NavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& s, const std::vector<NavLink>&) {
    impl_->settings = s;
    NavBakeReport report;
    report.triangles = int(geometry.triangleCount());
    report.error = kUnwired;
    return report;
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3, Vec3) const { return std::nullopt; }
bool NavMesh::isOnMesh(Vec3) const { return false; }
std::vector<Vec3> NavMesh::findPath(Vec3, Vec3) const { return {}; }
std::vector<Vec3> NavMesh::debugTriangles() const { return {}; }

struct NavSystem::Crowd {};

NavSystem::NavSystem(World& world) : world_(world) {}
NavSystem::~NavSystem() = default;

NavBakeReport NavSystem::bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                              const std::vector<NavLink>& links) {
    lastBake_ = mesh_.bake(geometry, settings, links);
    if (!baked_) std::fprintf(stderr, "navigation: no mesh: %s\n", lastBake_.error.c_str());
    baked_ = true;
    return lastBake_;
}

void NavSystem::rebuildCrowd() {}

void NavSystem::sceneCleared() {
    agents_.clear();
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
