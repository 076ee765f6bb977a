#pragma once
// Internal to platform/nav: the crowd of the navigation library behind NavSystem, one back end
// for the desktop (Detour linked in, NavCrowdDetour.cpp) and one for the browser (the library's
// WebAssembly build, WebNav.cpp). Agents are known by their index in the crowd.
#include "platform/nav/NavMesh.h"

#include <memory>

namespace engine::nav {

// What a move request has come to, in the library's numbers.
enum class Target { None = 0, Failed = 1, Valid = 2, Other = 3 };

struct AgentState {
    bool valid = false;    // active and standing on the mesh (walking or on a link)
    bool offMesh = false;  // crossing a link
    Target target = Target::None;
    bool replan = false;   // the path is being planned again
    Vec3 position{0}, velocity{0};
    float maxSpeed = 0, maxAcceleration = 0;
    Vec3 goal{0};  // where the planned path ends
};

class Crowd {
public:
    // ok() is false when the library could not set the crowd up.
    Crowd(const NavMesh& mesh, int maxAgents, float radius);
    ~Crowd();
    bool ok() const;

    // The index, or -1 when the crowd is full.
    int add(Vec3 position, const NavBakeSettings& size, float acceleration, float speed);
    void remove(int index);
    AgentState state(int index) const;
    void setSpeed(int index, float speed, float acceleration);
    // Heads for a point of the mesh; false when the library refused.
    bool move(int index, Vec3 pointOnMesh);
    void reset(int index);
    void setVelocity(int index, Vec3 velocity);
    void update(float dt);
    // Along the planned path from where the agent stands to its end.
    float remaining(int index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::nav
