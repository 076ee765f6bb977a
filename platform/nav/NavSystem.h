#pragma once
// Navigation of a world: the mesh baked for the loaded scene and the crowd that moves its
// agents. The scene loader bakes once a scene's objects are built (bakeNavigation); a scene with
// agents that nobody baked bakes itself on its first frame. A new scene (sceneCleared) drops the
// mesh. Verbose runs print the bake's time and size.
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"

#include <memory>
#include <vector>

namespace engine {

class NavAgent;

class NavSystem : public WorldSystem {
public:
    profile::Category profileCategory() const override { return profile::Category::Navigation; }
    explicit NavSystem(World& world);
    ~NavSystem() override;

    // Bakes the static colliders on walkable layers with the scene's NavSettings and its enabled
    // OffMeshLinks, replacing the mesh; agents are put back on the new mesh.
    NavBakeReport bake();
    // The same from triangles given by the caller (the scene's settings and links still apply).
    NavBakeReport bake(const NavGeometry& geometry);
    NavBakeReport bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                       const std::vector<NavLink>& links);

    const NavMesh& mesh() const { return mesh_; }
    bool hasMesh() const { return !mesh_.empty(); }
    const NavBakeReport& lastBake() const { return lastBake_; }

    // The settings and links the scene declares (defaults when it has no NavSettings).
    NavBakeSettings sceneSettings() const;
    std::vector<NavLink> sceneLinks() const;
    // World-space triangles of the static, non-trigger colliders on the walkable layers.
    NavGeometry sceneGeometry() const;

    void frame(float dt) override;
    void sceneCleared() override;

private:
    friend class NavAgent;
    struct Crowd;

    void attach(NavAgent& agent);
    void detach(NavAgent& agent);
    void place(NavAgent& agent);
    void unplace(NavAgent& agent);
    void request(NavAgent& agent);
    void rebuildCrowd();
    float remainingDistance(const NavAgent& agent) const;
    bool onLink(const NavAgent& agent) const;
    bool placed(const NavAgent& agent) const;
    void setVelocity(NavAgent& agent, Vec3 v);
    void brake(NavAgent& agent);

    World& world_;
    NavMesh mesh_;
    NavBakeReport lastBake_;
    bool baked_ = false;  // since the last scene change, successfully or not
    std::unique_ptr<Crowd> crowd_;
    std::vector<Ref<NavAgent>> agents_;  // enabled and active, in the order they came
};

// Bakes the loaded scene's navigation (what the scene loader calls once the objects are built).
NavBakeReport bakeNavigation(World& world);

}  // namespace engine
