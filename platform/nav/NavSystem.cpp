#include "platform/nav/NavSystem.h"

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavCrowd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace engine {

namespace {
constexpr int kMaxAgents = 64;
// Longer frames (high time scales) are cut into steps of at most this much game time, so that
// agents still follow corners instead of cutting across them.
constexpr float kMaxCrowdStep = 0.05f;
// Within this of the end of its path (and no stopping distance) an agent has arrived.
constexpr float kArriveDistance = 0.05f;
// Placing an agent finds the mesh this far around its object (times the agent's radius sideways).
constexpr float kPlaceReach = 2.0f;
// An object moved from elsewhere by more than this is where the agent restarts.
constexpr float kMovedTolerance = 0.01f;
}  // namespace

struct NavSystem::Crowd : nav::Crowd {
    using nav::Crowd::Crowd;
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
    crowd_ = std::make_unique<Crowd>(mesh_, kMaxAgents, mesh_.settings().agentRadius);
    if (!crowd_->ok()) {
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
    int index = crowd_->add(*point, s, agent.acceleration > 0 ? agent.acceleration : 0.001f,
                            agent.speed > 0 ? agent.speed : 0);
    if (index < 0) {
        std::fprintf(stderr, "navigation: more than %d agents; %s stays where it is\n", kMaxAgents,
                     agent.object().path().c_str());
        return;
    }
    nav::AgentState st = crowd_->state(index);
    if (!st.valid) {
        crowd_->remove(index);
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
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->remove(agent.crowdIndex_);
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
    if (!crowd_->move(agent.crowdIndex_, *point)) {
        agent.pathFound_ = false;
        return;
    }
    agent.requestPending_ = true;  // until the crowd has planned it
}

void NavSystem::brake(NavAgent& agent) {
    if (placed(agent)) crowd_->reset(agent.crowdIndex_);
}

void NavSystem::setVelocity(NavAgent& agent, Vec3 v) {
    if (!placed(agent) || crowd_->state(agent.crowdIndex_).offMesh) return;
    crowd_->setVelocity(agent.crowdIndex_, v);
}

float NavSystem::remainingDistance(const NavAgent& agent) const {
    if (!placed(agent) || !agent.wantsDestination_) return 0;
    nav::AgentState st = crowd_->state(agent.crowdIndex_);
    if (agent.arrived_ || !agent.pathFound_ || st.target != nav::Target::Valid)
        return glm::length(agent.target_ - st.position);
    return crowd_->remaining(agent.crowdIndex_);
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
        nav::AgentState st = crowd_->state(a.crowdIndex_);
        float speed = a.speed > 0 ? a.speed : 0;
        float accel = a.acceleration > 0 ? a.acceleration : 0.001f;
        // The crowd only slows down right at the end of its path: to stop short of it, the top
        // speed falls so that braking ends at the stopping distance.
        if (a.stoppingDistance > 0 && a.pathFound_ && !a.arrived_ && st.target == nav::Target::Valid && !st.offMesh) {
            float left = remainingDistance(a) - a.stoppingDistance;
            speed = std::min(speed, std::sqrt(2 * accel * std::max(left, 0.0f)));
        }
        if (st.maxSpeed != speed || st.maxAcceleration != accel) crowd_->setSpeed(a.crowdIndex_, speed, accel);
        if (a.wantsDestination_ && a.requestPending_ && st.target == nav::Target::None) request(a);
    }

    int steps = int(std::ceil(dt / kMaxCrowdStep));
    for (int i = 0; i < steps; ++i) crowd_->update(dt / float(steps));

    for (auto& ref : agents_) {
        NavAgent& a = *ref;
        if (a.crowdIndex_ < 0) continue;
        nav::AgentState st = crowd_->state(a.crowdIndex_);
        Vec3 before = a.written_;
        a.transform().setPosition(st.position);
        a.written_ = a.transform().position();
        // The crowd reports no velocity on a link, but the object still moves.
        a.velocity_ = st.offMesh ? (st.position - before) / dt : st.velocity;

        Vec3 flat{a.velocity_.x, 0, a.velocity_.z};
        if (glm::length(flat) > 0.05f && a.angularSpeed > 0)
            a.transform().setRotation(
                quat::rotateTowards(a.transform().rotation(), quat::lookRotation(flat), a.angularSpeed * dt));

        if (a.requestPending_ && st.target == nav::Target::Valid && !st.replan) {
            a.requestPending_ = false;
            a.pathFound_ = true;
            a.target_ = st.goal;
        } else if (a.requestPending_ && st.target == nav::Target::Failed) {
            a.requestPending_ = false;
            a.pathFound_ = false;
        }
        if (a.pathFound_ && !a.arrived_ && !st.offMesh && st.target == nav::Target::Valid &&
            remainingDistance(a) <= a.stoppingDistance + kArriveDistance) {
            a.arrived_ = true;
            crowd_->reset(a.crowdIndex_);
        }
    }
}

}  // namespace engine
