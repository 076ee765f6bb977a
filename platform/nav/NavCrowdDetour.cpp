// The desktop's crowd: DetourCrowd, linked in.
#ifndef __EMSCRIPTEN__
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshImpl.h"

#include <DetourCrowd.h>

namespace engine::nav {

// Owns the dtCrowd but only refers to the mesh, which must therefore outlive it. dtFreeCrowd
// accepts null, so a failed allocation needs no special case.
struct Crowd::Impl {
    const NavMesh::Impl& mesh;
    dtCrowd* crowd = dtAllocCrowd();
    bool ok = false;
    explicit Impl(const NavMesh::Impl& m) : mesh(m) {}
    ~Impl() { dtFreeCrowd(crowd); }
};

Crowd::Crowd(const NavMesh& mesh, int maxAgents, float radius) : impl_(std::make_unique<Impl>(*mesh.impl())) {
    // The other methods use the crowd without checking it, so callers must see ok() return true
    // before going on.
    impl_->ok = impl_->crowd && impl_->crowd->init(maxAgents, radius, impl_->mesh.mesh);
}
Crowd::~Crowd() = default;
bool Crowd::ok() const { return impl_->ok; }

int Crowd::add(Vec3 position, const NavBakeSettings& s, float acceleration, float speed) {
    dtCrowdAgentParams p{};
    p.radius = s.agentRadius;
    p.height = s.agentHeight;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    // Ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 units and for path
    // shortcuts within 15.
    p.collisionQueryRange = s.agentRadius * 12;
    p.pathOptimizationRange = s.agentRadius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    return impl_->crowd->addAgent(raw(position), &p);
}

void Crowd::remove(int index) { impl_->crowd->removeAgent(index); }

// An index outside the crowd gives the default state, with valid false.
AgentState Crowd::state(int index) const {
    AgentState s;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(index);
    if (!ag) return s;
    // A removed agent's slot can still be read, so active has to be checked as well as the walking
    // state.
    s.valid = ag->active && ag->state != DT_CROWDAGENT_STATE_INVALID;
    s.offMesh = ag->state == DT_CROWDAGENT_STATE_OFFMESH;
    s.target = ag->targetState == DT_CROWDAGENT_TARGET_NONE    ? Target::None
               : ag->targetState == DT_CROWDAGENT_TARGET_FAILED ? Target::Failed
               : ag->targetState == DT_CROWDAGENT_TARGET_VALID  ? Target::Valid
                                                                : Target::Other;
    s.replan = ag->targetReplan;
    s.position = vec3(ag->npos);
    s.velocity = vec3(ag->vel);
    s.maxSpeed = ag->params.maxSpeed;
    s.maxAcceleration = ag->params.maxAcceleration;
    // When only part of the way can be planned, this is the end of that part, short of the
    // requested point.
    s.goal = vec3(ag->corridor.getTarget());
    return s;
}

void Crowd::setSpeed(int index, float speed, float acceleration) {
    // The update replaces the whole parameter set, so it starts from a copy to keep radius, height
    // and flags. The index must be a valid one.
    dtCrowdAgentParams p = impl_->crowd->getAgent(index)->params;
    p.maxSpeed = speed;
    p.maxAcceleration = acceleration;
    impl_->crowd->updateAgentParameters(index, &p);
}

// The search reaches only 0.1 around the point, so callers must pass one already on the mesh. A
// zero polygon reference means none was found and gives false.
bool Crowd::move(int index, Vec3 point) {
    Vec3 at;
    dtPolyRef ref = impl_->mesh.nearest(point, {0.1f, 0.1f, 0.1f}, &at);
    return ref && impl_->crowd->requestMoveTarget(index, ref, raw(at));
}

void Crowd::reset(int index) { impl_->crowd->resetMoveTarget(index); }

// Written straight into the agent because Detour's own velocity request would replace its move
// target. This way it keeps its path and steers back from the new velocity.
void Crowd::setVelocity(int index, Vec3 v) {
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(index);
    ag->vel[0] = v.x;
    ag->vel[1] = v.y;
    ag->vel[2] = v.z;
}

void Crowd::update(float dt) { impl_->crowd->update(dt, nullptr); }

// Pulls the corridor's polygons into straight corners and adds up the legs. From (0,0,0) with
// corners (0,0,0), (3,0,0) and (3,0,4) the result is 0 + 3 + 4 = 7. If the query fails, n stays 0
// and so does the length.
float Crowd::remaining(int index) const {
    const dtCrowdAgent* ag = impl_->crowd->getAgent(index);
    const dtPathCorridor& c = ag->corridor;
    float corners[kMaxPathPolys * 3];
    int n = 0;
    impl_->mesh.query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), corners, nullptr,
                                        nullptr, &n, kMaxPathPolys);
    Vec3 at = vec3(ag->npos);
    float length = 0;
    for (int i = 0; i < n; ++i) {
        Vec3 next = vec3(corners + 3 * i);
        length += glm::length(next - at);
        at = next;
    }
    return length;
}

}  // namespace engine::nav
#endif
