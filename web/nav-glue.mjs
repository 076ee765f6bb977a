// The navigation library for the browser build: Recast/Detour as the npm registry ships it,
// compiled to its own WebAssembly module with a JS interface. The game's navigation back end
// (platform/nav/WebNav.cpp) calls window.gameNav; the bake follows the same steps and numbers as
// the desktop's. Meshes are kept here by handle; the C++ side owns only the handle.
import * as R from './nav/core.mjs';

const meshes = new Map();
let nextHandle = 1;
const kWalkFlag = 1;

function bake(vertsIn, indicesIn, s, linksIn) {
  const nv = vertsIn.length / 3, nt = indicesIn.length / 3;
  const cfg = R.createRcConfig({
    cs: s.cellSize, ch: s.cellHeight, walkableSlopeAngle: s.maxSlope,
    walkableHeight: Math.ceil(s.agentHeight / s.cellHeight),
    walkableClimb: Math.floor(s.maxClimb / s.cellHeight),
    walkableRadius: Math.ceil(s.agentRadius / s.cellSize),
    maxEdgeLen: Math.trunc(12.0 / s.cellSize), maxSimplificationError: 1.3,
    minRegionArea: Math.trunc(s.minRegionArea / (s.cellSize * s.cellSize)),
    mergeRegionArea: Math.trunc(4.0 / (s.cellSize * s.cellSize)),
    maxVertsPerPoly: 6, detailSampleDist: s.cellSize * 6, detailSampleMaxError: s.cellHeight,
  });
  const ctx = new R.RecastBuildContext(false);
  const verts = new R.VerticesArray(); verts.copy(vertsIn);
  const tris = new R.TrianglesArray(); tris.copy(indicesIn);
  const areas = new R.TriangleAreasArray(); areas.resize(nt);
  areas.getHeapView().fill(0);
  const solid = R.allocHeightfield(), chf = R.allocCompactHeightfield(), contours = R.allocContourSet();
  const poly = R.allocPolyMesh(), detail = R.allocPolyMeshDetail();
  const free = () => {
    R.freeHeightfield(solid); R.freeCompactHeightfield(chf); R.freeContourSet(contours);
    R.freePolyMesh(poly); R.freePolyMeshDetail(detail);
    verts.destroy(); tris.destroy(); areas.destroy();
  };
  try {
    const bounds = R.calcBounds(verts, nv);
    const bottom = [0, 1, 2].map((i) => bounds.get_bmin(i));
    // Room above the highest surface, so that a floor at the very top still has a clearance.
    const top = [0, 1, 2].map((i) => bounds.get_bmax(i) + (i === 1 ? s.agentHeight : 0));
    R.Raw.destroy(bounds);
    const { width, height } = R.calcGridSize(bottom, top, cfg.cs);
    if (width <= 0 || height <= 0) return { error: 'the static geometry has no extent to bake' };
    if (width * height > 4096 * 4096)
      return { error: `the level is ${width} x ${height} cells; raise NavSettings cellSize` };
    if (!R.createHeightfield(ctx, solid, width, height, bottom, top, cfg.cs, cfg.ch))
      return { error: 'out of memory for the heightfield' };
    R.markWalkableTriangles(ctx, cfg.walkableSlopeAngle, verts, nv, tris, nt, areas);
    if (!R.rasterizeTriangles(ctx, verts, nv, tris, areas, nt, solid, cfg.walkableClimb))
      return { error: 'could not rasterise the triangles' };
    R.filterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, solid);
    R.filterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, solid);
    R.filterWalkableLowHeightSpans(ctx, cfg.walkableHeight, solid);
    if (!R.buildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, solid, chf))
      return { error: 'could not build the compact heightfield' };
    if (!R.erodeWalkableArea(ctx, cfg.walkableRadius, chf)) return { error: 'could not erode the walkable area' };
    if (!R.buildDistanceField(ctx, chf)) return { error: 'could not build the distance field' };
    if (!R.buildRegions(ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return { error: 'could not build the regions' };
    if (!R.buildContours(ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, contours))
      return { error: 'could not build the contours' };
    if (!R.buildPolyMesh(ctx, contours, cfg.maxVertsPerPoly, poly)) return { error: 'could not build polygons' };
    if (!R.buildPolyMeshDetail(ctx, poly, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, detail))
      return { error: 'could not build the detail mesh' };
    const npolys = poly.npolys();
    if (npolys === 0)
      return { error: `no walkable surface: no floor is wide and high enough for an agent of radius ${s.agentRadius} and height ${s.agentHeight}` };
    // Recast leaves the flags at 0, which the query filter would reject.
    for (let i = 0; i < npolys; i++) poly.setFlags(i, poly.areas(i) === R.Recast.RC_WALKABLE_AREA ? kWalkFlag : 0);

    const params = new R.NavMeshCreateParams();
    params.setPolyMeshCreateParams(poly);
    params.setPolyMeshDetailCreateParams(detail);
    params.setWalkableHeight(s.agentHeight);
    params.setWalkableRadius(s.agentRadius);
    params.setWalkableClimb(s.maxClimb);
    params.setCellSize(cfg.cs);
    params.setCellHeight(cfg.ch);
    params.setBuildBvTree(true);
    params.setOffMeshConnections(linksIn.map((l, i) => ({
      startPosition: { x: l[0], y: l[1], z: l[2] }, endPosition: { x: l[3], y: l[4], z: l[5] },
      bidirectional: !!l[6], radius: l[7] > 0 ? l[7] : s.agentRadius * 2,
      area: R.Recast.RC_WALKABLE_AREA, flags: kWalkFlag, userId: i,
    })));
    const made = R.createNavMeshData(params);
    if (!made.success)
      return { error: `could not pack the navigation mesh (${poly.nverts()} vertices; a single mesh holds at most 65535)` };
    const mesh = new R.NavMesh();
    if (!mesh.initSolo(made.navMeshData)) return { error: 'could not set up the navigation mesh' };
    const query = new R.NavMeshQuery(mesh);
    query.defaultFilter.includeFlags = kWalkFlag;

    // A link counts once both of its ends found the mesh; one with a loose end is switched off,
    // or paths would walk into it and stop in mid-air.
    let links = 0;
    const tile = mesh.getTile(0);
    const header = tile.header();
    const base = mesh.getPolyRefBase(tile);
    for (let i = 0; header && i < header.offMeshConCount(); i++) {
      const index = tile.offMeshCons(i).poly();
      let ends = 0;
      for (let k = tile.polys(index).firstLink(); k !== R.Detour.DT_NULL_LINK; k = tile.links(k).next()) ends++;
      if (ends >= 2) links++;
      else mesh.setPolyFlags(base | index, 0);
    }
    const handle = nextHandle++;
    meshes.set(handle, { mesh, query });
    return { handle, polygons: npolys, links };
  } finally {
    free();
  }
}

function nearest(handle, p, extents) {
  const m = meshes.get(handle);
  if (!m) return null;
  const r = m.query.findNearestPoly({ x: p[0], y: p[1], z: p[2] },
    { halfExtents: { x: extents[0], y: extents[1], z: extents[2] } });
  // Success with ref 0 means nothing was near: only the ref tells.
  if (!r.success || !r.nearestRef) return null;
  return { ref: r.nearestRef, point: [r.nearestPoint.x, r.nearestPoint.y, r.nearestPoint.z], over: r.isOverPoly };
}

function path(handle, from, to, s) {
  const m = meshes.get(handle);
  if (!m) return [];
  const start = nearest(handle, from, [s.agentRadius * 2, s.agentHeight, s.agentRadius * 2]);
  if (!start) return [];
  let end = null;
  for (const reach of [2, 8, 64]) if ((end = nearest(handle, to, [reach, reach, reach]))) break;
  if (!end) return [];
  const v = (a) => ({ x: a[0], y: a[1], z: a[2] });
  const found = m.query.findPath(start.ref, end.ref, v(start.point), v(end.point), { maxPathPolys: 512 });
  const polys = found.polys;
  try {
    if (polys.size === 0) return [];
    let goal = v(end.point);
    // A partial path ends on the reachable polygon nearest the goal.
    const last = polys.get(polys.size - 1);
    if (last !== end.ref) {
      const c = m.query.closestPointOnPoly(last, goal);
      if (c.success) goal = c.closestPoint;
    }
    const sp = m.query.findStraightPath(v(start.point), goal, polys, { maxStraightPathPoints: 512 });
    const out = Array.from(sp.straightPath.getHeapView().subarray(0, sp.straightPathCount * 3));
    sp.straightPath.destroy(); sp.straightPathFlags.destroy(); sp.straightPathRefs.destroy();
    return out;
  } finally {
    polys.destroy();
  }
}

function triangles(handle) {
  const m = meshes.get(handle);
  if (!m) return [];
  const [positions, indices] = R.getNavMeshPositionsAndIndices(m.mesh);
  const out = [];
  for (const i of indices) out.push(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
  return out;
}

// The crowd: Detour's own, driven by platform/nav/WebNav.cpp with the desktop's parameters.
const crowds = new Map();

function crowdCreate(meshHandle, maxAgents, radius) {
  const m = meshes.get(meshHandle);
  if (!m) return 0;
  const crowd = new R.Crowd(m.mesh, { maxAgents, maxAgentRadius: radius });
  const handle = nextHandle++;
  crowds.set(handle, { crowd, mesh: m });
  return handle;
}

function crowdRelease(handle) {
  const c = crowds.get(handle);
  if (!c) return;
  c.crowd.destroy();
  crowds.delete(handle);
}

const kUpdateFlags = 1 | 2 | 4 | 8 | 16;  // anticipate turns, avoid obstacles, separate, optimise sight and topology

function crowdAdd(handle, p, a) {
  const c = crowds.get(handle);
  const params = new R.Raw.Module.dtCrowdAgentParams();
  Object.assign(params, {
    radius: a[0], height: a[1], maxAcceleration: a[2], maxSpeed: a[3], collisionQueryRange: a[0] * 12,
    pathOptimizationRange: a[0] * 30, separationWeight: 2, updateFlags: kUpdateFlags, obstacleAvoidanceType: 3,
    queryFilterType: 0,
  });
  const index = c.crowd.raw.addAgent(p, params);
  R.Raw.destroy(params);
  return index;
}

// valid, off mesh, target state, replanning, position, velocity, top speed, acceleration.
function crowdState(handle, i) {
  const ag = crowds.get(handle).crowd.raw.getAgent(i);
  const valid = ag.active && ag.state !== R.Raw.Module.DT_CROWDAGENT_STATE_INVALID;
  return [valid ? 1 : 0, ag.state === R.Raw.Module.DT_CROWDAGENT_STATE_OFFMESH ? 1 : 0, ag.targetState,
          ag.targetReplan ? 1 : 0, ag.get_npos(0), ag.get_npos(1), ag.get_npos(2),
          ag.get_vel(0), ag.get_vel(1), ag.get_vel(2), ag.params.maxSpeed, ag.params.maxAcceleration,
          ag.get_targetPos(0), ag.get_targetPos(1), ag.get_targetPos(2)];
}

function crowdSpeed(handle, i, speed, accel) {
  const crowd = crowds.get(handle).crowd.raw;
  const params = crowd.getAgent(i).params;
  params.maxSpeed = speed;
  params.maxAcceleration = accel;
  crowd.updateAgentParameters(i, params);
}

function crowdMove(handle, i, p) {
  const c = crowds.get(handle);
  const r = c.mesh.query.findNearestPoly({ x: p[0], y: p[1], z: p[2] }, { halfExtents: { x: 0.1, y: 0.1, z: 0.1 } });
  if (!r.success || !r.nearestRef) return 0;
  return c.crowd.raw.requestMoveTarget(i, r.nearestRef, [r.nearestPoint.x, r.nearestPoint.y, r.nearestPoint.z]) ? 1 : 0;
}

function crowdVelocity(handle, i, v) {
  const ag = crowds.get(handle).crowd.raw.getEditableAgent(i);
  for (let k = 0; k < 3; k++) ag.set_vel(k, v[k]);
}

// Along the agent's path from where it stands to its target: its next corners when they reach the
// end, else a path planned afresh.
function crowdRemaining(handle, i) {
  const c = crowds.get(handle);
  const ag = c.crowd.raw.getAgent(i);
  let at = [ag.get_npos(0), ag.get_npos(1), ag.get_npos(2)];
  const n = ag.ncorners;
  const corners = [];
  if (n > 0 && ag.get_cornerFlags(n - 1) & R.Raw.Module.DT_STRAIGHTPATH_END) {
    for (let k = 0; k < n; k++) corners.push([ag.get_cornerVerts(3 * k), ag.get_cornerVerts(3 * k + 1), ag.get_cornerVerts(3 * k + 2)]);
  } else {
    const r = c.mesh.query.computePath({ x: at[0], y: at[1], z: at[2] },
      { x: ag.get_targetPos(0), y: ag.get_targetPos(1), z: ag.get_targetPos(2) });
    for (const p of r.path || []) corners.push([p.x, p.y, p.z]);
  }
  let length = 0;
  for (const p of corners) {
    length += Math.hypot(p[0] - at[0], p[1] - at[1], p[2] - at[2]);
    at = p;
  }
  return length;
}

function release(handle) {
  const m = meshes.get(handle);
  if (!m) return;
  m.query.destroy();
  m.mesh.destroy();
  meshes.delete(handle);
}

await R.init();
window.gameNav = {
  bake, nearest, path, triangles, release, crowdCreate, crowdRelease, crowdAdd, crowdState, crowdSpeed, crowdMove,
  crowdVelocity, crowdRemaining,
  crowdRemove: (h, i) => crowds.get(h).crowd.raw.removeAgent(i),
  crowdReset: (h, i) => crowds.get(h).crowd.raw.resetMoveTarget(i),
  crowdUpdate: (h, dt) => crowds.get(h).crowd.raw.update(dt, undefined),
};
// The game starts once the library is ready: its first scene bakes a mesh.
const game = document.createElement('script');
game.src = 'game.js';
document.body.appendChild(game);
