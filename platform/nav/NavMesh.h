#pragma once
// A navigation mesh baked from a triangle soup: the walkable surfaces that an agent of the given
// size can stand on, joined by off-mesh links (jumps and drops). One solo tile; a bake replaces
// everything. Queries answer in world units; nothing here names a Recast or Detour type.
#include "platform/core/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The agent size and the voxel grid of a bake. Lengths in world units, angles in degrees.
struct NavBakeSettings {
    // The upper limits keep every count of cells the bake derives (a height over the cell height,
    // an area over the cell area) well inside an int.
    float agentRadius = 0.4f;   // eroded from walls and edges [Limit: > 0, <= 50]
    float agentHeight = 1.8f;   // clearance an agent needs under a ceiling [Limit: > 0, <= 50]
    float maxClimb = 0.4f;      // highest step walked up or down without a link [Limit: 0..50]
    float maxSlope = 45.0f;     // steepest walkable surface [Limit: 0..90]
    float cellSize = 0.15f;     // horizontal voxel size; about a third of the radius [Limit: 0.01..10]
    float cellHeight = 0.1f;    // vertical voxel size [Limit: 0.01..10]
    // Islands smaller than this (square units) are dropped: tops of furniture, slivers. [Limit: 0..10000]
    float minRegionArea = 0.5f;

    // "" when usable, else what is wrong and what to set.
    std::string check() const;
};

// A one-way or two-way jump between two points near the mesh.
struct NavLink {
    Vec3 start{0};
    Vec3 end{0};
    bool bidirectional = true;
    // How far from the mesh each end may lie; 0 takes twice the agent radius.
    float radius = 0;
};

// Triangles in world space, three indices each. A triangle counts as floor when it faces up:
// clockwise seen from above (cross(b - a, c - a) points up), as every mesh of our world is wound.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;

    void addTriangle(Vec3 a, Vec3 b, Vec3 c);
    // A box of the given size centred on the origin of `toWorld`, wound to face outwards.
    void addBox(const Mat4& toWorld, Vec3 size);
    // Appends triangles given in local space.
    void addMesh(const Mat4& toWorld, const std::vector<Vec3>& vertices, const std::vector<int>& indices);
    size_t triangleCount() const { return indices.size() / 3; }
};

struct NavBakeReport {
    bool ok = false;
    std::string error;  // when not ok
    int triangles = 0;
    int polygons = 0;
    int links = 0;       // links joined to the mesh at both ends
    double milliseconds = 0;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    // Replaces the mesh. On failure the mesh is empty and the report says why.
    NavBakeReport bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                       const std::vector<NavLink>& links = {});
    void clear();
    bool empty() const;
    const NavBakeSettings& settings() const;
    int polygonCount() const;

    // The closest point of the mesh to p within halfExtents on each axis.
    std::optional<Vec3> nearestPoint(Vec3 p, Vec3 halfExtents) const;
    // The mesh lies right under (or at) p: within 0.05 sideways and half a metre up or down.
    bool isOnMesh(Vec3 p) const;
    // The corners of the shortest path from near `from` to the reachable point nearest `to`
    // (both ends included); empty when `from` is not near the mesh.
    std::vector<Vec3> findPath(Vec3 from, Vec3 to) const;
    // Every polygon as a fan of triangles on the detail surface, for debug drawing.
    std::vector<Vec3> debugTriangles() const;

    // The library's side; only the navigation sources see inside it.
    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
