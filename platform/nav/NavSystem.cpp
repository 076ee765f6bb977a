#include "platform/nav/NavSystem.h"

#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshImpl.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/OffMeshLink.h"

#include <DetourCrowd.h>

#include <cmath>
#include <cstdio>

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

struct NavSystem::Crowd {
    dtCrowd* crowd = dtAllocCrowd();
    ~Crowd() { dtFreeCrowd(crowd); }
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
    if (!crowd_->crowd || !crowd_->crowd->init(kMaxAgents, mesh_.settings().agentRadius, mesh_.impl()->mesh)) {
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
    if (!crowd_ || agent.crowdIndex_ < 0) return false;
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
    return ag && ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavSystem::onLink(const NavAgent& agent) const {
    return placed(agent) && crowd_->crowd->getAgent(agent.crowdIndex_)->state == DT_CROWDAGENT_STATE_OFFMESH;
}

void NavSystem::place(NavAgent& agent) {
    if (!crowd_ || agent.crowdIndex_ >= 0) return;
    const NavBakeSettings& s = mesh_.settings();
    float side = s.agentRadius * kPlaceReach;
    auto point = mesh_.nearestPoint(agent.transform().position(), {side, s.agentHeight, side});
    if (!point) return;  // tried again every frame, so that moving the object onto the mesh works

    dtCrowdAgentParams p{};
    p.radius = s.agentRadius;
    p.height = s.agentHeight;
    p.maxAcceleration = agent.acceleration > 0 ? agent.acceleration : 0.001f;
    p.maxSpeed = agent.speed > 0 ? agent.speed : 0;
    p.collisionQueryRange = s.agentRadius * 12;
    p.pathOptimizationRange = s.agentRadius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    int index = crowd_->crowd->addAgent(nav::raw(*point), &p);
    if (index < 0) {
        std::fprintf(stderr, "navigation: more than %d agents; %s stays where it is\n", kMaxAgents,
                     agent.object().path().c_str());
        return;
    }
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(index);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
        crowd_->crowd->removeAgent(index);
        return;
    }
    agent.crowdIndex_ = index;
    agent.transform().setPosition(nav::vec3(ag->npos));
    agent.written_ = agent.transform().position();
    agent.velocity_ = vec::zero;
    if (agent.wantsDestination_) {
        agent.requestPending_ = true;
        request(agent);
    }
}

void NavSystem::unplace(NavAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.velocity_ = vec::zero;
}

void NavSystem::request(NavAgent& agent) {
    if (!placed(agent) || !agent.wantsDestination_) return;
    agent.requestPending_ = false;
    // The nearest point of the mesh, searched in growing boxes so that a destination off the mesh
    // still finds the closest floor rather than any floor.
    dtPolyRef ref = 0;
    Vec3 point;
    for (float reach : {1.0f, 4.0f, 16.0f, 64.0f})
        if ((ref = mesh_.impl()->nearest(agent.requested_, {reach, reach, reach}, &point))) break;
    if (!ref) {
        agent.pathFound_ = false;
        brake(agent);
        return;
    }
    agent.target_ = point;
    agent.arrived_ = false;
    if (!crowd_->crowd->requestMoveTarget(agent.crowdIndex_, ref, nav::raw(point))) {
        agent.pathFound_ = false;
        return;
    }
    agent.requestPending_ = true;  // until the crowd has planned it
}

void NavSystem::brake(NavAgent& agent) {
    if (placed(agent)) crowd_->crowd->resetMoveTarget(agent.crowdIndex_);
}

void NavSystem::setVelocity(NavAgent& agent, Vec3 v) {
    if (!placed(agent)) return;
    dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(agent.crowdIndex_);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    ag->vel[0] = v.x;
    ag->vel[1] = v.y;
    ag->vel[2] = v.z;
}

float NavSystem::remainingDistance(const NavAgent& agent) const {
    if (!placed(agent) || !agent.wantsDestination_) return 0;
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(agent.crowdIndex_);
    Vec3 at = nav::vec3(ag->npos);
    if (agent.arrived_ || !agent.pathFound_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return glm::length(agent.target_ - at);
    const dtPathCorridor& c = ag->corridor;
    float corners[nav::kMaxPathPolys * 3];
    int n = 0;
    mesh_.impl()->query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), corners, nullptr,
                                          nullptr, &n, nav::kMaxPathPolys);
    float length = 0;
    for (int i = 0; i < n; ++i) {
        Vec3 next = nav::vec3(corners + 3 * i);
        length += glm::length(next - at);
        at = next;
    }
    return length;
}

void NavSystem::frame(float dt) {
    std::erase_if(agents_, [](const Ref<NavAgent>& a) { return !a; });
    if (!baked_ && !agents_.empty()) bake();
    if (!crowd_ || dt <= 0) return;
    dtCrowd& crowd = *crowd_->crowd;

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
        const dtCrowdAgent* ag = crowd.getAgent(a.crowdIndex_);
        float speed = a.speed > 0 ? a.speed : 0;
        float accel = a.acceleration > 0 ? a.acceleration : 0.001f;
        // The crowd only slows down right at the end of its path: to stop short of it, the top
        // speed falls so that braking ends at the stopping distance.
        if (a.stoppingDistance > 0 && a.pathFound_ && !a.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            ag->state == DT_CROWDAGENT_STATE_WALKING) {
            float left = remainingDistance(a) - a.stoppingDistance;
            speed = std::min(speed, std::sqrt(2 * accel * std::max(left, 0.0f)));
        }
        if (ag->params.maxSpeed != speed || ag->params.maxAcceleration != accel) {
            dtCrowdAgentParams p = ag->params;
            p.maxSpeed = speed;
            p.maxAcceleration = accel;
            crowd.updateAgentParameters(a.crowdIndex_, &p);
        }
        if (a.wantsDestination_ && a.requestPending_ && ag->targetState == DT_CROWDAGENT_TARGET_NONE) request(a);
    }

    int steps = int(std::ceil(dt / kMaxCrowdStep));
    for (int i = 0; i < steps; ++i) crowd.update(dt / float(steps), nullptr);

    for (auto& ref : agents_) {
        NavAgent& a = *ref;
        if (a.crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd.getAgent(a.crowdIndex_);
        Vec3 now = nav::vec3(ag->npos);
        Vec3 before = a.written_;
        a.transform().setPosition(now);
        a.written_ = a.transform().position();
        bool crossing = ag->state == DT_CROWDAGENT_STATE_OFFMESH;
        // The crowd reports no velocity on a link, but the object still moves.
        a.velocity_ = crossing ? (now - before) / dt : nav::vec3(ag->vel);

        Vec3 flat{a.velocity_.x, 0, a.velocity_.z};
        if (glm::length(flat) > 0.05f && a.angularSpeed > 0)
            a.transform().setRotation(
                quat::rotateTowards(a.transform().rotation(), quat::lookRotation(flat), a.angularSpeed * dt));

        if (a.requestPending_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->targetReplan) {
            a.requestPending_ = false;
            a.pathFound_ = true;
            a.target_ = nav::vec3(ag->corridor.getTarget());
        } else if (a.requestPending_ && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            a.requestPending_ = false;
            a.pathFound_ = false;
        }
        if (a.pathFound_ && !a.arrived_ && !crossing && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            remainingDistance(a) <= a.stoppingDistance + kArriveDistance) {
            a.arrived_ = true;
            crowd.resetMoveTarget(a.crowdIndex_);
        }
    }
}

}  // namespace engine
