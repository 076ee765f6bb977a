#pragma once
// Internal to platform/nav: the Detour objects behind a NavMesh. Never include it from a header
// outside this folder.
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace engine {

namespace nav {
// Every baked polygon and link carries this flag: Detour's default filter rejects flag 0.
inline constexpr unsigned short kWalkFlag = 0x01;
inline constexpr int kMaxPathPolys = 512;

inline const float* raw(const Vec3& v) { return &v.x; }
inline Vec3 vec3(const float* f) { return {f[0], f[1], f[2]}; }
}  // namespace nav

struct NavMesh::Impl {
    NavBakeSettings settings;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygons = 0;

    Impl() { filter.setIncludeFlags(nav::kWalkFlag); }
    ~Impl() { release(); }
    void release() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
    }
    // The polygon nearest p within halfExtents (0 when none), and the closest point on it.
    dtPolyRef nearest(Vec3 p, Vec3 halfExtents, Vec3* point = nullptr, bool* over = nullptr) const;
};

}  // namespace engine
