/*
 * Keeps an agent's destination and request flags, and leaves the moving to the world's NavSystem.
 * A new destination goes to the system at once when the agent has a place in the crowd; otherwise
 * it stays pending. Enabling attaches the agent and disabling detaches it, and the state queries
 * combine the agent's flags with what the system reports.
 */
#include "platform/nav/NavAgent.h"

#include "platform/nav/NavSystem.h"

namespace engine {

NavSystem* NavAgent::system() const { return world().findSystem<NavSystem>(); }

// The system is made here rather than in onEnable: onEnable may come from inside another
// system's frame, where adding a system would disturb the world's walk over them.
void NavAgent::onCreate() { world().system<NavSystem>(); }

void NavAgent::onEnable() { world().system<NavSystem>().attach(*this); }

void NavAgent::onDisable() {
    if (NavSystem* s = system()) s->detach(*this);
    // Otherwise velocity() would go on reporting the last speed of an agent that no longer moves.
    // The destination flags are left alone here.
    velocity_ = vec::zero;
}

// The repeat test compares with requested_, the point as given, because target_ may differ from it
// once placed on the mesh. After a failed request both flags are false, so the same point is tried
// again.
bool NavAgent::setDestination(Vec3 target) {
    // Chasing code sets the same point every frame: that neither replans nor restarts an arrival.
    if (wantsDestination_ && (pathFound_ || requestPending_) && glm::length(target - requested_) < 0.0001f)
        return true;
    wantsDestination_ = true;
    requested_ = target;
    target_ = target;
    requestPending_ = true;
    pathFound_ = false;
    arrived_ = false;
    NavSystem* s = system();
    // Outside the crowd the request just stays pending. The result then only says whether the mesh
    // has a point near target, and is true when there is no system or mesh to ask.
    if (!s || crowdIndex_ < 0) return s == nullptr || !s->hasMesh() || s->mesh().nearestPoint(target, {64, 64, 64});
    s->request(*this);
    return pathFound_ || requestPending_;
}

Vec3 NavAgent::destination() const { return wantsDestination_ ? target_ : transform().position(); }

void NavAgent::resetPath() {
    wantsDestination_ = false;
    requestPending_ = false;
    pathFound_ = false;
    arrived_ = false;
    if (NavSystem* s = system()) s->brake(*this);
}

bool NavAgent::warp(Vec3 position) {
    transform().setPosition(position);
    NavSystem* s = system();
    if (!s || !isActiveAndEnabled()) return false;
    // Taking the agent out and placing it again makes it start from the object's new position,
    // which is why the object is moved first.
    s->unplace(*this);
    s->place(*this);
    return isOnNavMesh();
}

void NavAgent::setVelocity(Vec3 v) {
    // Stored here as well, so velocity() returns the new value without waiting for the crowd to
    // move.
    velocity_ = v;
    if (NavSystem* s = system()) s->setVelocity(*this, v);
}

bool NavAgent::isOnNavMesh() const {
    NavSystem* s = system();
    return s && s->placed(*this);
}

bool NavAgent::isOnOffMeshLink() const {
    NavSystem* s = system();
    return s && s->onLink(*this);
}

float NavAgent::remainingDistance() const {
    NavSystem* s = system();
    return s ? s->remainingDistance(*this) : 0.0f;
}

bool NavAgent::hasPath() const { return isOnNavMesh() && wantsDestination_ && pathFound_ && !arrived_; }

bool NavAgent::pathPending() const { return isOnNavMesh() && wantsDestination_ && requestPending_; }

namespace {
// Makes a setter that throws, so writing a reported state fails with the property's name. The
// lambda keeps only the pointer, so name must outlive it, as a string literal does.
template <class V>
std::function<void(NavAgent&, V)> readOnly(const char* name) {
    return [name](NavAgent&, V) {
        throw DataError(std::string("NavAgent ") + name + " is read-only; it reports the agent's state");
    };
}
}  // namespace

void NavAgent::reflect(TypeBuilder<NavAgent>& t) {
    t.field("speed", &NavAgent::speed).unit("m/s").atLeast(0);
    t.field("acceleration", &NavAgent::acceleration).unit("m/s^2").atLeast(0.001);
    t.field("angularSpeed", &NavAgent::angularSpeed).unit("degrees/s").atLeast(0);
    t.field("stoppingDistance", &NavAgent::stoppingDistance).unit("m").atLeast(0);
    // The lambda drops setDestination's result, so a target far from the mesh is not reported
    // through the property.
    t.property<Vec3>("destination", &NavAgent::destination, [](NavAgent& a, Vec3 v) { a.setDestination(v); });
    t.property<Vec3>("velocity", &NavAgent::velocity, &NavAgent::setVelocity);
    t.property<bool>("isOnNavMesh", &NavAgent::isOnNavMesh, readOnly<bool>("isOnNavMesh"));
    t.property<bool>("isOnOffMeshLink", &NavAgent::isOnOffMeshLink, readOnly<bool>("isOnOffMeshLink"));
    t.property<float>("remainingDistance", &NavAgent::remainingDistance, readOnly<float>("remainingDistance"));
    t.property<bool>("hasPath", &NavAgent::hasPath, readOnly<bool>("hasPath"));
    t.property<bool>("pathPending", &NavAgent::pathPending, readOnly<bool>("pathPending"));
    t.op("setDestination", &NavAgent::setDestination);
    t.op("resetPath", &NavAgent::resetPath);
    t.op("warp", &NavAgent::warp);
}

REGISTER_COMPONENT(NavAgent)

}  // namespace engine
