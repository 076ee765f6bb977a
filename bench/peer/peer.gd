# The mimic workload and the targeting rays, written as a developer would write them for this
# engine in its own scripting language, to be timed beside ours (bench/peer/run.sh):
#  - 20 strands, each frame: writhe the curve's handle offsets, set the eight handles, sample the
#    degree-7 curve at 42 points, test the line from the foot to the body, and rebuild the tube
#    (41 rings of 8 vertices and a tip, the same triangle layout, area-weighted normals) into the
#    strand's mesh;
#  - the two targeting rays (3 and 500 units) in a world of 300 boxes.
# Run: godot3-server --path bench/peer -s peer.gd -- FRAMES
# Prints one line per workload: "peer <name> <microseconds per frame>".
extends SceneTree

const STRANDS = 20
const RESOLUTION = 40
const RING = 8
const WARMUP = 30

class Strand:
	var body = Vector3()
	var foot = Vector3()
	var end_point = Vector3()
	var knee = 0.0
	var offsets = []
	var rot_speed = 0.0
	var osc_speed = 0.0
	var osc = 0.0
	var handles = []
	var mesh = ArrayMesh.new()

var frames = 600
var strands = []
var frame = 0
var mimic_usec = 0
var ray_usec = 0
var started = false

func _init():
	var args = OS.get_cmdline_args()
	for a in args:
		if a.is_valid_integer():
			frames = int(a)
	seed(1)
	build_boxes()
	for i in range(STRANDS):
		strands.append(make_strand(i))

func build_boxes():
	var floor_body = StaticBody.new()
	var floor_shape = CollisionShape.new()
	floor_shape.shape = BoxShape.new()
	floor_shape.shape.extents = Vector3(30, 0.1, 30)
	floor_body.add_child(floor_shape)
	floor_body.translation = Vector3(0, -0.1, 0)
	root.add_child(floor_body)
	for i in range(1, 300):
		var body = StaticBody.new()
		var shape = CollisionShape.new()
		shape.shape = BoxShape.new()
		shape.shape.extents = Vector3(1 + (i % 4) * 0.3, 1, 0.6 + (i % 5) * 0.2) * 0.5
		body.add_child(shape)
		body.translation = Vector3((i % 20) * 3 - 28.5, 0.5 + (i % 3) * 0.4, (i / 20) * 4 - 28)
		root.add_child(body)

func make_strand(i):
	var s = Strand.new()
	var angle = TAU * i / STRANDS
	s.body = Vector3(0, 0.8, 0)
	s.foot = Vector3(cos(angle), 0, sin(angle)) * 4.5
	s.end_point = s.foot + Vector3(cos(angle + 1), 0, sin(angle + 1)) * 0.6
	s.knee = rand_range(1.2, 2.4)
	s.rot_speed = rand_range(40, 120)
	s.osc_speed = rand_range(60, 180)
	for k in range(5):
		var d = Vector3(rand_range(-1, 1), rand_range(-1, 1), rand_range(-1, 1)).normalized()
		s.offsets.append(d * rand_range(0.3, 0.9))
	s.handles.resize(8)
	var instance = MeshInstance.new()
	instance.mesh = s.mesh
	root.add_child(instance)
	return s

func set_handles(s, dt):
	var h = s.handles
	h[0] = s.body
	h[6] = s.foot + Vector3(0, 0.05, 0)
	h[2] = h[0].linear_interpolate(h[6], 0.4)
	h[2].y = h[0].y + s.knee
	h[1] = h[0].linear_interpolate(h[2], 0.5)
	h[3] = h[2].linear_interpolate(h[6], 0.25)
	h[4] = h[2].linear_interpolate(h[6], 0.5)
	h[5] = h[2].linear_interpolate(h[6], 0.75)
	h[7] = s.end_point
	s.osc += dt * s.osc_speed
	if s.osc >= 360:
		s.osc -= 360
	var a = deg2rad(s.rot_speed * dt * cos(deg2rad(s.osc)) + 1)
	for i in range(5):
		var axis = (h[i + 2] - h[i]) * 0.5
		if axis.length() > 0.00001:
			s.offsets[i] = s.offsets[i].rotated(axis.normalized(), a)
	h[1] += s.offsets[0]
	h[2] += s.offsets[1]
	h[3] += s.offsets[2]
	h[4] += s.offsets[3] * 0.5
	h[5] += s.offsets[4] * 0.25

func point_on_curve(handles, t):
	var p = handles.duplicate()
	var m = p.size()
	while m >= 2:
		for j in range(m - 1):
			p[j] = p[j] + (p[j + 1] - p[j]) * t
		m -= 1
	return p[0]

func sample_points(handles):
	var points = PoolVector3Array()
	var step = 1.0 / RESOLUTION
	var t = 0.0
	while t <= 1.0:
		points.append(point_on_curve(handles, t))
		t += step
	points.append(point_on_curve(handles, 1.0))
	return points

func build_tube(mesh, points):
	var n = points.size()
	var verts = PoolVector3Array()
	verts.resize((n - 1) * RING + 1)
	var angle = TAU / RING
	var vi = 0
	for k in range(n - 1):
		var p = points[k]
		var dir = points[k + 1] - p
		if dir.length() > 0.00001:
			dir = dir.normalized()
		else:
			dir = Vector3()
		var r = 0.5 * lerp(0.22, 0.04, float(k) / n)
		var offset = dir.cross(Vector3.UP) * r
		var turn = Basis(dir, angle) if dir != Vector3() else Basis()
		for j in range(RING):
			verts[vi] = p + offset
			vi += 1
			offset = turn.xform(offset)
	verts[vi] = points[n - 1]
	var indices = PoolIntArray()
	for k in range(n - 2):
		var ring = k * RING
		var next = (k + 1) * RING
		for j in range(RING):
			indices.append(ring + j)
			indices.append(ring + j + 1)
			indices.append(next + j)
			indices.append(next + j)
			indices.append(ring + j + 1)
			indices.append(next + j + 1)
	var last = (n - 2) * RING
	var tip = (n - 1) * RING
	for j in range(1, RING):
		indices.append(last + j - 1)
		indices.append(last + j)
		indices.append(tip)
	var normals = PoolVector3Array()
	normals.resize(verts.size())
	for i in range(normals.size()):
		normals[i] = Vector3()
	for i in range(0, indices.size(), 3):
		var a = indices[i]
		var b = indices[i + 1]
		var c = indices[i + 2]
		var f = (verts[b] - verts[a]).cross(verts[c] - verts[a])
		normals[a] += f
		normals[b] += f
		normals[c] += f
	for i in range(normals.size()):
		if normals[i].length() > 0.00001:
			normals[i] = normals[i].normalized()
	var arrays = []
	arrays.resize(Mesh.ARRAY_MAX)
	arrays[Mesh.ARRAY_VERTEX] = verts
	arrays[Mesh.ARRAY_NORMAL] = normals
	arrays[Mesh.ARRAY_INDEX] = indices
	if mesh.get_surface_count() > 0:
		mesh.surface_remove(0)
	mesh.add_surface_from_arrays(Mesh.PRIMITIVE_TRIANGLES, arrays)

func mimic_frame(space, dt):
	for s in strands:
		space.intersect_ray(s.foot, s.body)
		set_handles(s, dt)
		build_tube(s.mesh, sample_points(s.handles))

func targeting_rays(space):
	var eye = Vector3(1.5, 1.6, -2)
	var dir = Vector3(0.3, -0.1, 1).normalized()
	space.intersect_ray(eye, eye + dir * 3.0)
	space.intersect_ray(eye, eye + dir * 500.0)

func _idle(delta):
	var space = root.get_world().direct_space_state
	frame += 1
	if frame == WARMUP:
		# Both rays must meet the boxes, as ours do, or the figure measures nothing.
		var eye = Vector3(1.5, 1.6, -2)
		var hit = space.intersect_ray(eye, eye + Vector3(0.3, -0.1, 1).normalized() * 500.0)
		print("peer ray hit %s" % ("yes" if hit.size() > 0 else "no"))
	if frame <= WARMUP:
		mimic_frame(space, 1.0 / 60)
		targeting_rays(space)
		return false
	var t0 = OS.get_ticks_usec()
	mimic_frame(space, 1.0 / 60)
	var t1 = OS.get_ticks_usec()
	targeting_rays(space)
	var t2 = OS.get_ticks_usec()
	mimic_usec += t1 - t0
	ray_usec += t2 - t1
	if frame >= WARMUP + frames:
		print("peer mimic20 %.2f" % (float(mimic_usec) / frames))
		print("peer rays %.3f" % (float(ray_usec) / frames))
		quit()
	return false
