#pragma once
// Walks its object over the scene's navigation mesh towards a destination, and turns it to face
// its motion. The crowd moves every enabled agent once a frame, on game time, after the
// components' onFrame (so speeds and destinations set there count in the same frame).
//
// While enabled the agent owns its object's position: moving the object from elsewhere puts the
// agent where the object was put. A disabled agent (or one on an inactive object) leaves its
// object alone; enabling it again puts it on the mesh where its object now stands and resumes its
// destination. Agents take their radius and height from the scene's NavSettings.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

namespace engine {

class NavSystem;

class NavAgent : public Component {
public:
    float speed = 3.5f;           // top speed, units per second; may change every frame [Limit: >= 0]
    float acceleration = 8;       // units per second squared [Limit: > 0]
    float angularSpeed = 120;     // turn towards the motion, degrees per second
    float stoppingDistance = 0;   // stops this far (along the path) before the destination

    // Heads for the reachable point of the mesh nearest target (or for target itself when it is on
    // the mesh). Kept while the agent is disabled or off the mesh and pursued once it is on it.
    // False when the mesh has no point anywhere near target.
    bool setDestination(Vec3 target);
    // The point headed for: where the mesh was found for the last destination, else as given.
    Vec3 destination() const;
    // Forgets the destination; the agent brakes to a stop.
    void resetPath();
    // Moves the object to position and the agent with it, keeping the destination. False when
    // there is no mesh there (the object is moved anyway) or the agent is disabled.
    bool warp(Vec3 position);

    // Units per second, as the agent moves now (also while it crosses a link). Setting it changes
    // the agent's current velocity, from which it accelerates back to its path.
    Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 v);
    // Enabled, and standing on the mesh (walking or crossing a link).
    bool isOnNavMesh() const;
    bool isOnOffMeshLink() const;
    // Along the path to its end; 0 without a path; after arriving, the straight distance left.
    float remainingDistance() const;
    // A path to the destination is known and the agent has not arrived yet.
    bool hasPath() const;
    // A destination waits for its path.
    bool pathPending() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    static void reflect(TypeBuilder<NavAgent>& t);

private:
    friend class NavSystem;
    NavSystem* system() const;

    int crowdIndex_ = -1;
    bool wantsDestination_ = false;
    bool requestPending_ = false;  // the destination is still to be handed to the crowd
    bool pathFound_ = false;       // the crowd holds the current destination
    bool arrived_ = false;
    Vec3 requested_{0};
    Vec3 target_{0};               // on the mesh
    Vec3 written_{0};              // where the agent last put its object
    Vec3 velocity_{0};
};

}  // namespace engine
