/*
 * Turns triangles into a Detour navigation mesh through Recast's voxel pipeline, then answers
 * point and path queries on it. A bake drops the old mesh, checks its input, runs the Recast steps
 * in a fixed order, packs the result into one tile and opens a query object over it. Mesh, query,
 * filter, settings and polygon count live in the shared Impl, so queries use the agent size of the
 * last bake. Point lookups go through Impl::nearest, which returns 0 until a bake has succeeded.
 */
#include "platform/nav/NavMesh.h"

#include "platform/nav/NavBakeInput.h"
#include "platform/nav/NavMeshImpl.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

// --- the mesh --------------------------------------------------------------------------------

dtPolyRef NavMesh::Impl::nearest(Vec3 p, Vec3 halfExtents, Vec3* point, bool* over) const {
    // No query object exists before a successful bake or after a release, so lookups on an empty
    // mesh end here.
    if (!query) return 0;
    dtPolyRef ref = 0;
    float closest[3];
    bool isOver = false;
    // Success with ref 0 means nothing was near: only the ref tells.
    if (dtStatusFailed(query->findNearestPoly(nav::raw(p), nav::raw(halfExtents), &filter, &ref, closest, &isOver)) ||
        !ref)
        return 0;
    // The outputs are written only on a hit; after a return of 0 the caller's variables keep their
    // old values.
    if (point) *point = nav::vec3(closest);
    if (over) *over = isOver;
    return ref;
}

// The special members are defined here, where Impl is a complete type, as unique_ptr needs in
// order to delete it. A moved-from NavMesh holds no Impl, so it may only be destroyed or assigned
// to.
NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

// Drops the mesh but keeps the settings of the last bake.
void NavMesh::clear() { impl_->release(); }
bool NavMesh::empty() const { return impl_->mesh == nullptr; }
const NavBakeSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::polygonCount() const { return impl_->polygons; }

namespace {

// Recast's intermediate products, freed whichever step fails.
struct BuildScratch {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* poly = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    // Runs on each early return of bake, and on success too, since dtCreateNavMeshData copies what
    // it needs into its own block.
    ~BuildScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

}  // namespace

// Every return goes through finish, so that the report and the state of the mesh agree. The steps
// feed one another and can't be reordered freely.
NavBakeReport NavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& s, const std::vector<NavLink>& links) {
    auto started = std::chrono::steady_clock::now();
    NavBakeReport report;
    report.triangles = int(geometry.triangleCount());
    // Released before the checks, so that rejected input also leaves an empty mesh rather than the
    // previous one.
    impl_->release();
    impl_->settings = s;
    // An empty error means success. The release comes before the polygon count is read, so a
    // failed bake reports 0 polygons.
    auto finish = [&](std::string error) {
        report.ok = error.empty();
        report.error = std::move(error);
        if (!report.ok) impl_->release();
        report.polygons = impl_->polygons;
        report.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return report;
    };
    if (std::string bad = nav::checkBakeInput(geometry, s); !bad.empty()) return finish(bad);

    // A collider scaled or placed beyond the float range would spoil the whole grid.
    for (const Vec3& v : geometry.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || std::fabs(v.x) > 1e6f ||
            std::fabs(v.y) > 1e6f || std::fabs(v.z) > 1e6f)
            return finish("a static collider lies beyond 1000000 units from the origin");
    for (size_t i = 0; i < links.size(); ++i)
        for (Vec3 v : {links[i].start, links[i].end})
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || std::fabs(v.x) > 1e6f ||
                std::fabs(v.y) > 1e6f || std::fabs(v.z) > 1e6f || !std::isfinite(links[i].radius))
                return finish("off-mesh link " + std::to_string(i) + " has an end beyond 1000000 units from the origin");

    // Recast reads the vertices as a flat float array, which requires Vec3 to be exactly three
    // packed floats.
    const float* verts = &geometry.vertices[0].x;
    const int nverts = int(geometry.vertices.size());
    const int ntris = int(geometry.triangleCount());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and the climb rounds down, so the grid doesn't grant an agent
    // more than was asked for. With the defaults, a radius of 0.4 over cells of 0.15 is 2.67, so 3
    // cells (0.45 units) are eroded.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.maxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = int(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Areas become counts of cells: 0.5 square units over 0.15 * 0.15 is 22.2, cut to 22.
    cfg.minRegionArea = int(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = int(4.0f / (s.cellSize * s.cellSize));
    // Six is the most vertices Detour accepts in a polygon; a larger value makes the packing step
    // fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Room above the highest surface, so that a floor at the very top still has a clearance.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return finish("the static geometry has no extent to bake");
    // The product is taken in double because it could overflow an int. The limit is 16777216
    // cells, about 614 x 614 units at the default cell size.
    if (double(cfg.width) * cfg.height > 4096.0 * 4096.0)
        return finish("the level is " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                      " cells; raise NavSettings cellSize");

    rcContext ctx(false);
    BuildScratch b;
    if (!rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return finish("out of memory for the heightfield");
    // Area 0 is not walkable. Marking raises only the triangles within the slope limit; the steep
    // ones keep 0 but are still rasterised, so they act as obstacles.
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, geometry.indices.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, geometry.indices.data(), areas.data(), ntris, *b.solid,
                              cfg.walkableClimb))
        return finish("could not rasterise the triangles");
    // This filter must run before the ledge filter: it makes low obstacles walkable again and
    // would otherwise undo the ledges already removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf))
        return finish("could not build the compact heightfield");
    // Eroding by the radius lets queries treat the agent as a point: wherever its centre is on the
    // mesh, its body clears the walls. It must precede the regions, which are grown from the
    // remaining area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf)) return finish("could not erode the walkable area");
    // The watershed partitioning in rcBuildRegions reads this distance field.
    if (!rcBuildDistanceField(&ctx, *b.chf)) return finish("could not build the distance field");
    if (!rcBuildRegions(&ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return finish("could not build the regions");
    if (!rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours))
        return finish("could not build the contours");
    if (!rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.poly)) return finish("could not build polygons");
    if (!rcBuildPolyMeshDetail(&ctx, *b.poly, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.detail))
        return finish("could not build the detail mesh");
    if (b.poly->npolys == 0)
        return finish("no walkable surface: no floor is wide and high enough for an agent of radius " +
                      std::to_string(s.agentRadius) + " and height " + std::to_string(s.agentHeight));

    // Recast leaves the flags at 0, which the query filter would reject.
    for (int i = 0; i < b.poly->npolys; ++i) b.poly->flags[i] = b.poly->areas[i] == RC_WALKABLE_AREA ? nav::kWalkFlag : 0;

    // Parallel arrays with one entry per link, except for conVerts, which has six floats per link.
    // They must stay alive until dtCreateNavMeshData has copied them.
    std::vector<float> conVerts, conRad;
    std::vector<unsigned short> conFlags;
    std::vector<unsigned char> conAreas, conDir;
    std::vector<unsigned int> conIds;
    for (size_t i = 0; i < links.size(); ++i) {
        const NavLink& l = links[i];
        conVerts.insert(conVerts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
        // A radius of 0 or less falls back to twice the agent radius, 0.8 with the defaults.
        conRad.push_back(l.radius > 0 ? l.radius : s.agentRadius * 2);
        conFlags.push_back(nav::kWalkFlag);
        conAreas.push_back(RC_WALKABLE_AREA);
        conDir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        conIds.push_back(unsigned(i));
    }

    // These parameters only borrow the Recast arrays and the link vectors.
    dtNavMeshCreateParams p{};
    p.verts = b.poly->verts;
    p.vertCount = b.poly->nverts;
    p.polys = b.poly->polys;
    p.polyAreas = b.poly->areas;
    p.polyFlags = b.poly->flags;
    p.polyCount = b.poly->npolys;
    p.nvp = b.poly->nvp;
    p.detailMeshes = b.detail->meshes;
    p.detailVerts = b.detail->verts;
    p.detailVertsCount = b.detail->nverts;
    p.detailTris = b.detail->tris;
    p.detailTriCount = b.detail->ntris;
    p.offMeshConVerts = conVerts.data();
    p.offMeshConRad = conRad.data();
    p.offMeshConFlags = conFlags.data();
    p.offMeshConAreas = conAreas.data();
    p.offMeshConDir = conDir.data();
    p.offMeshConUserID = conIds.data();
    p.offMeshConCount = int(links.size());
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    std::memcpy(p.bmin, b.poly->bmin, sizeof p.bmin);
    std::memcpy(p.bmax, b.poly->bmax, sizeof p.bmax);
    // The polygon vertices are whole cell counts from bmin; cs and ch let Detour turn them back
    // into world units.
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize))
        return finish("could not pack the navigation mesh (" + std::to_string(b.poly->nverts) +
                      " vertices; a single mesh holds at most 65535)");
    impl_->mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh takes over the data block once init succeeds, and frees it
    // with the tile. After a failure it is still ours to free.
    if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return finish("could not set up the navigation mesh");
    }
    impl_->query = dtAllocNavMeshQuery();
    // 2048 is the size of the search node pool, which bounds how far one path search can spread.
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh, 2048)))
        return finish("could not set up navigation queries");
    // Counts ground polygons only; the off-mesh links become extra polygons in the tile and are
    // not included.
    impl_->polygons = b.poly->npolys;

    // A link counts once both of its ends found the mesh when the tile was connected. One with a
    // loose end is switched off: paths would otherwise walk into it and stop in mid-air.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(impl_->mesh)->getTile(0);
    for (int i = 0; tile && tile->header && i < tile->header->offMeshConCount; ++i) {
        unsigned short polyIndex = tile->offMeshCons[i].poly;
        const dtPoly& poly = tile->polys[polyIndex];
        int ends = 0;
        // Detour gives the link's polygon one connection for each end that landed, so a count of 1
        // means that only one end did.
        for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) ++ends;
        if (ends >= 2)
            ++report.links;
        else
            impl_->mesh->setPolyFlags(impl_->mesh->getPolyRefBase(tile) | dtPolyRef(polyIndex), 0);
    }
    return finish({});
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3 p, Vec3 halfExtents) const {
    Vec3 point;
    if (!impl_->nearest(p, halfExtents, &point)) return std::nullopt;
    return point;
}

bool NavMesh::isOnMesh(Vec3 p) const {
    bool over = false;
    Vec3 point;
    // Both tests are needed: a polygon may touch the small box beside p without lying under it,
    // and then over stays false.
    return impl_->nearest(p, {0.05f, 0.5f, 0.05f}, &point, &over) && over;
}

// Finds a corridor of polygons first, then pulls it tight into corners.
std::vector<Vec3> NavMesh::findPath(Vec3 from, Vec3 to) const {
    std::vector<Vec3> out;
    if (empty()) return out;
    const NavBakeSettings& s = impl_->settings;
    Vec3 start, end;
    dtPolyRef startRef = impl_->nearest(from, {s.agentRadius * 2, s.agentHeight, s.agentRadius * 2}, &start);
    if (!startRef) return out;
    dtPolyRef endRef = 0;
    // Small boxes come first to keep the search cheap. A goal 5 units above the floor misses the
    // box of 2 and is found with the one of 8.
    for (float reach : {2.0f, 8.0f, 64.0f})
        if ((endRef = impl_->nearest(to, {reach, reach, reach}, &end))) break;
    if (!endRef) return out;
    dtPolyRef polys[nav::kMaxPathPolys];
    int npolys = 0;
    // The status is not read: a path cut short still gives usable polygons, and a count of 0 means
    // there is none.
    impl_->query->findPath(startRef, endRef, nav::raw(start), nav::raw(end), &impl_->filter, polys, &npolys,
                           nav::kMaxPathPolys);
    if (npolys == 0) return out;
    // A partial path ends on the reachable polygon nearest the goal.
    if (polys[npolys - 1] != endRef) impl_->query->closestPointOnPoly(polys[npolys - 1], nav::raw(end), &end.x, nullptr);
    float corners[nav::kMaxPathPolys * 3];
    int ncorners = 0;
    impl_->query->findStraightPath(nav::raw(start), nav::raw(end), polys, npolys, corners, nullptr, nullptr, &ncorners,
                                   nav::kMaxPathPolys);
    for (int i = 0; i < ncorners; ++i) out.push_back(nav::vec3(corners + 3 * i));
    return out;
}

std::vector<Vec3> NavMesh::debugTriangles() const {
    std::vector<Vec3> out;
    if (empty()) return out;
    // The cast selects the const overload of getTile, the public one.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(impl_->mesh)->getTile(0);
    if (!tile || !tile->header) return out;
    for (int i = 0; i < tile->header->polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        // Link polygons have no entry in detailMeshes, so indexing it with i would run past its
        // end.
        if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
        const dtPolyDetail& pd = tile->detailMeshes[i];
        for (int t = 0; t < pd.triCount; ++t) {
            // Each detail triangle takes four bytes: three vertex indices and one of edge flags.
            const unsigned char* tri = &tile->detailTris[(pd.triBase + t) * 4];
            for (int k = 0; k < 3; ++k) {
                // Indices below vertCount name the polygon's own corners, the rest its extra
                // detail vertices. With 4 corners and vertBase 10, index 5 reads detail vertex 11.
                const float* v = tri[k] < poly.vertCount
                                     ? &tile->verts[poly.verts[tri[k]] * 3]
                                     : &tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3];
                out.push_back(nav::vec3(v));
            }
        }
    }
    return out;
}

}  // namespace engine
