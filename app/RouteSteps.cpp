// The route bot: scenario steps that move the player the way a player does, so that a route reads
// "go to the shed, use, go to the mound, use" rather than as placements of the player.
//   {"go": PATH, "within": S, "reach": M}   walks along the navigation mesh to within M metres of
//                                           the object (default 1.5)
//   {"face": PATH, "within": S}             turns the view until the targeting ray hits the object,
//                                           or to its middle when it has nothing solid to hit
// Both drive only the real input: the movement axes that the keys give, and the mouse dragged on
// the look field with its button held, as on a desktop. They read the world to steer, and write
// nothing in it.
#include "app/Scenario.h"

#include "interaction/Raycast.h"
#include "player/CameraController.h"
#include "platform/input/Input.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

using engine::Json;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string metres(float m) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f m", double(m));
    return b;
}

std::string place(Vec3 p) {
    char b[64];
    std::snprintf(b, sizeof b, "[%.1f, %.1f, %.1f]", double(p.x), double(p.y), double(p.z));
    return b;
}

float wrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

float horizontal(Vec3 v) { return std::hypot(v.x, v.z); }

// The world-space box around every collider of an object and its descendants (active ones), or
// around its position when it has none: what the player must come close to.
struct Box {
    Vec3 min{1e30f}, max{-1e30f};
    bool empty() const { return min.x > max.x; }
    void add(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    Vec3 centre() const { return (min + max) * 0.5f; }
    // The point of the box nearest p.
    Vec3 nearest(Vec3 p) const { return glm::clamp(p, min, max); }
};

// A collider's own box in its object's space, before the object's transform.
void localExtent(const engine::Collider& c, Vec3& lo, Vec3& hi) {
    Vec3 half(0.5f);
    if (auto* b = dynamic_cast<const engine::BoxCollider*>(&c)) half = b->size * 0.5f;
    else if (auto* s = dynamic_cast<const engine::SphereCollider*>(&c)) half = Vec3(s->radius);
    else if (auto* k = dynamic_cast<const engine::CapsuleCollider*>(&c))
        half = Vec3(k->radius, std::max(k->height * 0.5f, k->radius), k->radius);
    else if (auto* m = dynamic_cast<const engine::MeshCollider*>(&c); m && !m->vertices.empty()) {
        lo = hi = m->vertices[0];
        for (Vec3 v : m->vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
        return;
    }
    lo = c.center - half;
    hi = c.center + half;
}

void addCollider(Box& box, const engine::Collider& c) {
    Vec3 lo, hi;
    localExtent(c, lo, hi);
    const engine::Mat4& m = c.object().transform().localToWorld();
    for (int i = 0; i < 8; ++i) {
        Vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        box.add(Vec3(m * engine::Vec4(corner, 1.0f)));
    }
}

std::vector<engine::Collider*> collidersOf(const SceneObject& o) {
    std::vector<engine::Collider*> all;
    o.getAllInChildren<engine::Collider>(all);
    std::erase_if(all, [](engine::Collider* c) { return !c->inWorld(); });
    return all;
}

Box boxOf(const SceneObject& o) {
    Box box;
    for (auto* c : collidersOf(o)) addCollider(box, *c);
    if (box.empty()) box.add(o.transform().position());
    return box;
}

bool within(const SceneObject* o, const SceneObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// --- what the bot drives ------------------------------------------------------------------------

struct Rig {
    SceneObject* player = nullptr;
    engine::CharacterMover* mover = nullptr;
    CameraController* look = nullptr;
    SceneObject* camera = nullptr;
    Raycast* targeting = nullptr;
};

Rig findRig(ScenarioRun& run) {
    Rig r;
    engine::World& w = run.world();
    r.player = w.findByTag("Player");
    if (!r.player) throw StepError("no active object tagged \"Player\" to move");
    r.mover = r.player->get<engine::CharacterMover>();
    r.look = r.player->get<CameraController>();
    if (!r.mover || !r.look) throw StepError(r.player->path() + " has no CharacterMover and CameraController to drive");
    r.camera = r.look->m_Camera.get();
    if (!r.camera) throw StepError(r.player->path() + ": its CameraController has no m_Camera to turn");
    r.targeting = mainCameraRaycast(w);
    return r;
}

// Where the view points: yaw about +Y from +Z, and pitch with looking down positive (degrees).
struct View {
    float yaw = 0, pitch = 0;
};

View viewOf(const Rig& r) {
    Vec3 f = r.camera->transform().forward();
    return {glm::degrees(std::atan2(f.x, f.z)), -glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)))};
}

View viewTowards(Vec3 from, Vec3 to) {
    Vec3 d = to - from;
    return {glm::degrees(std::atan2(d.x, d.z)), -glm::degrees(std::atan2(d.y, std::max(horizontal(d), 1e-4f)))};
}

// The mouse pressed on the look field and dragged a few pixels a frame, let go and pressed again
// at its grip point when it would run off the field. The look field follows the mouse by the
// pointer it was pressed with; a touch would be read by its index in the list of touches, which
// shifts under a finger lifted and put down again.
class LookDrag {
public:
    explicit LookDrag(ScenarioRun& run, const Rig& rig) : run_(run), rig_(rig) {}
    ~LookDrag() { lift(); }

    // Queues this frame's part of the turn towards `want`; false when the look field cannot be
    // touched (hidden with the controls, or covered), with why.
    bool steer(View want, float gain, std::string* why) {
        // A frame or two with the button up, as a hand lifts and comes back.
        if (rest_ > 0) {
            --rest_;
            return true;
        }
        if (!grip(why)) return false;
        View now = viewOf(rig_);
        float sens = std::max(std::fabs(rig_.look->mouseLook.XSensitivity), 1e-3f);
        // The look applies a drag in the frame after it was measured: a part of the error each
        // frame converges without overshooting what is still on its way.
        Vec2 d(wrapDegrees(want.yaw - now.yaw) / sens, -(want.pitch - now.pitch) / sens);
        d *= gain;
        const float cap = 40.0f;
        if (glm::length(d) > cap) d *= cap / glm::length(d);
        Vec2 next = at_ + d;
        if (!field_.contains(next)) {
            // Lift now, put down at the grip point in the next frame.
            lift();
            return true;
        }
        at_ = next;
        engine::input(run_.world()).moveMouse(at_);
        return true;
    }

    void lift() {
        if (!held_) return;
        engine::input(run_.world()).releaseMouse();
        held_ = false;
        rest_ = 2;
    }

private:
    bool grip(std::string* why) {
        if (held_) return true;
        auto* field = rig_.look->TouchField.get();
        if (!field || !field->object().activeInScene()) return fail(why, "the look field is not on screen");
        auto* rt = field->object().get<engine::RectTransform>();
        if (!rt) return fail(why, "the look field has no RectTransform");
        field_ = rt->screenRect();
        // Inset, so that a drag has room on every side of the grip.
        Vec2 margin = field_.size * 0.1f;
        field_.min += margin;
        field_.size -= margin * 2.0f;
        engine::UISystem& ui = engine::ui(run_.world());
        // The grip is a point where a press reaches the field and no button on top of it.
        std::optional<Vec2> spot;
        for (int ring = 0; ring <= 4 && !spot; ++ring)
            for (int i = -ring; i <= ring && !spot; ++i)
                for (int j = -ring; j <= ring && !spot; ++j) {
                    if (std::max(std::abs(i), std::abs(j)) != ring) continue;
                    Vec2 p = field_.center() + Vec2(float(i), float(j)) * field_.size * 0.1f;
                    engine::Graphic* g = ui.hit(p);
                    if (g && engine::UISystem::handlerObject(&g->object()) == &field->object()) spot = p;
                }
        if (!spot) return fail(why, "every point of the look field is covered");
        engine::Input& in = engine::input(run_.world());
        at_ = *spot;
        // Moved there with the button up, so the move turns nothing; pressed in the same frame.
        in.moveMouse(at_);
        in.pressMouse();
        held_ = true;
        return true;
    }

    static bool fail(std::string* why, const char* text) {
        if (why) *why = text;
        return false;
    }

    ScenarioRun& run_;
    const Rig& rig_;
    engine::UiRect field_;
    bool held_ = false;
    int rest_ = 0;  // frames to wait before the finger goes down again
    Vec2 at_{0};
};

SceneObject& needTarget(ScenarioRun& run, const Json& step, const char* key) {
    if (!step[key].is_string()) throw StepError(std::string("\"") + key + "\" must be the path of an object");
    std::string path = step[key].get<std::string>();
    SceneObject* o = run.world().findPath(path);
    if (!o || o->isRemovalPending()) throw StepError("no object at " + engine::quotedName(path));
    return *o;
}

float seconds(const Json& step, const char* key, float fallback) {
    if (!step.contains(key)) return fallback;
    const Json& v = step[key];
    if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 1e5)
        throw StepError(std::string("\"") + key + "\" must be a number above 0");
    return v.get<float>();
}

// Counts the step's time: game time, or frames of real time while the game stands still, as
// "until" does.
class Clock {
public:
    Clock(engine::World& w, float limit) : w_(w), start_(w.time().time), limit_(limit) {}
    void tick() { ++frames_; }
    bool over() const {
        if (w_.timeScale() > 0) return w_.time().time - start_ >= limit_ - 1e-6;
        return float(frames_) * kFrame >= limit_;
    }
    float elapsed() const { return float(w_.time().time - start_); }
    long frames() const { return frames_; }

private:
    engine::World& w_;
    double start_;
    float limit_;
    long frames_ = 0;
};

// What the targeting ray hits now, as the Raycast casts it.
SceneObject* rayHit(ScenarioRun& run, const Rig& rig, float* distance) {
    if (!rig.targeting || !rig.targeting->camera) return nullptr;
    engine::Ray ray = rig.targeting->camera->viewportPointToRay({0.5f, 0.5f}, 1.0f);
    engine::RaycastHit hit;
    if (!engine::physics::raycast(run.world(), ray.origin, ray.direction, hit, 500.0f)) return nullptr;
    *distance = hit.distance;
    return hit.object();
}

// --- go -----------------------------------------------------------------------------------------

// Where a crouching player fits: the scene's walkable mesh is baked for the friend's height, so
// a crawl space is off it. The bot plans on this one only where the scene's mesh gives no way,
// and bakes it again only when the static geometry has changed since (a vent taken off, planks
// knocked down), which a cheap fingerprint of the triangles tells.
class CrouchMesh : public engine::WorldSystem {
public:
    explicit CrouchMesh(engine::World&) {}
    void sceneCleared() override {
        mesh_.clear();
        fingerprint_ = 0;
    }

    const engine::NavMesh& forPlayer(engine::NavSystem& nav, const engine::CharacterMover& mover) {
        engine::NavGeometry geometry = nav.sceneGeometry();
        double print = double(geometry.indices.size());
        for (size_t i = 0; i < geometry.vertices.size(); ++i)
            print += double(i % 7 + 1) * double(geometry.vertices[i].x + 3 * geometry.vertices[i].y + 7 * geometry.vertices[i].z);
        if (print == fingerprint_ && !mesh_.empty()) return mesh_;
        fingerprint_ = print;
        engine::NavBakeSettings settings = nav.sceneSettings();
        // Crouched, the player is a ball of its radius; a little headroom over it. The mesh keeps
        // a little less than the radius from the walls, so that a mouth the ball just fits through
        // stays open.
        settings.agentHeight = 2.0f * mover.radius + 0.1f;
        settings.agentRadius = std::min(settings.agentRadius, 0.75f * mover.radius);
        mesh_.bake(geometry, settings, nav.sceneLinks());
        return mesh_;
    }

private:
    engine::NavMesh mesh_;
    double fingerprint_ = 0;
};


// How far the player stands from the object, sideways, and whether the object is within a
// storey of the player's body (so a thing right overhead on the next floor does not count).
struct Gap {
    float distance = 0;
    bool sameStorey = false;
};

Gap gapTo(const Rig& r, const Box& box) {
    Vec3 p = r.player->transform().position();
    Vec3 n = box.nearest(p);
    float half = std::max(r.mover->height * 0.5f, r.mover->radius);
    return {horizontal(n - p), box.max.y >= p.y - half - 1.0f && box.min.y <= p.y + half + 1.0f};
}

void stepGo(ScenarioRun& run, const Json& step) {
    SceneObject& target = needTarget(run, step, "go");
    float limit = seconds(step, "within", 0);
    float reach = seconds(step, "reach", 1.5f);
    std::string name = target.path();
    Rig rig = findRig(run);
    engine::World& w = run.world();
    auto& nav = w.system<engine::NavSystem>();
    if (!nav.hasMesh()) throw StepError("the scene has no navigation mesh to plan on");
    engine::Input& in = engine::input(w);

    LookDrag drag(run, rig);
    Clock clock(w, limit);
    std::vector<Vec3> path;
    size_t corner = 0;
    std::string why = "time";
    int stuckInRow = 0;
    Vec3 plannedFor(0);  // where the object was when the path was planned
    Vec3 lastCheck = rig.player->transform().position();
    float lastCheckTime = 0, sidestepUntil = -1, sidestepSide = 1;
    const SceneObject* pressedDoor = nullptr;
    float pressedAt = 0;

    // A partial path ends where the mesh comes nearest; short of the reach, or on another storey
    // (a floor right over the object), it is no path. Path corners lie on the floor.
    // Crouching shrinks the body to a ball of its radius.
    auto body = [&] { return std::max(rig.mover->height, 2.0f * rig.mover->radius); };
    auto arrives = [&](const Box& box, const std::vector<Vec3>& way) {
        if (way.empty()) return false;
        Vec3 end = way.back();
        bool storey = box.max.y >= end.y - 1.0f && box.min.y <= end.y + body() + 1.0f;
        return storey && horizontal(box.nearest(end) - end) <= reach + rig.mover->radius;
    };
    auto plan = [&](const Box& box) -> bool {
        Vec3 from = rig.player->transform().position();
        path = nav.mesh().findPath(from, box.centre());
        corner = 0;
        plannedFor = box.centre();
        if (arrives(box, path)) return true;
        // Into or out of a crawl space: the way a crouching player fits. Its mesh also covers
        // closed-off hollows (the top of a crawl space's roof), which may lie nearer the object
        // than the floor under it: the object's spot on the player's own floor is tried as well.
        const engine::NavMesh& low = w.system<CrouchMesh>().forPlayer(nav, *rig.mover);
        float feet = from.y - 0.5f * body();
        for (Vec3 goal : {box.centre(), Vec3(box.centre().x, feet, box.centre().z)}) {
            std::vector<Vec3> way = low.findPath(from, goal);
            if (arrives(box, way)) {
                path = std::move(way);
                return true;
            }
        }
        return false;
    };

    bool reached = false, planOk = true;
    for (;;) {
        if (!target.activeInScene() || target.isRemovalPending()) {
            why = "the object is gone";
            break;
        }
        Box box = boxOf(target);
        Gap gap = gapTo(rig, box);
        if (gap.sameStorey && gap.distance <= reach) {
            reached = true;
            break;
        }
        if (clock.over()) break;
        if (path.empty()) planOk = plan(box);
        if (!planOk) {
            why = path.empty() ? "no path: " + rig.player->path() + " is not on the navigation mesh"
                               : "no path: the walkable point nearest it is " +
                                     metres(horizontal(box.nearest(path.back()) - path.back())) + " away";
            break;
        }
        Vec3 p = rig.player->transform().position();
        while (corner + 1 < path.size() && horizontal(path[corner] - p) < 0.3f) ++corner;
        Vec3 aim = corner + 1 < path.size() || horizontal(path[corner] - p) > 0.2f ? path[corner] : box.centre();

        // Progress over each second of walking; none means something is in the way.
        float now = clock.elapsed() > 0 ? clock.elapsed() : float(clock.frames()) * kFrame;
        if (now - lastCheckTime >= 1.0f) {
            bool stuck = horizontal(p - lastCheck) < 0.3f;
            lastCheck = p;
            lastCheckTime = now;
            if (stuck) {
                ++stuckInRow;
                // A shut door that a player would open, straight ahead within reach: press E, once
                // for each door met (a second press would swing it shut again), or again after a
                // few seconds when the first press came while using was still off.
                float d = 0;
                SceneObject* ahead = rayHit(run, rig, &d);
                if (ahead && ahead->compareTag("Door") && d <= reach + 1.0f &&
                    (ahead != pressedDoor || now - pressedAt > 3.0f)) {
                    in.tapKey(engine::Key::E);
                    pressedDoor = ahead;
                    pressedAt = now;
                }
                // Something that moves (the friend, a door leaf): step aside a moment, then plan afresh.
                sidestepSide = (stuckInRow % 2) ? 1.0f : -1.0f;
                sidestepUntil = now + 0.5f;
                planOk = plan(box);
                if (stuckInRow >= 4) {
                    why = "stuck";
                    break;
                }
            } else {
                stuckInRow = 0;
                // The friend walks about: follow him where he has got to.
                if (horizontal(box.centre() - plannedFor) > 1.0f) planOk = plan(box);
            }
        }

        Vec3 to = aim - p;
        to.y = 0;
        Vec3 dir = horizontal(to) > 1e-4f ? to / horizontal(to) : Vec3(0);
        Vec3 fwd = rig.player->transform().forward(), right = rig.player->transform().right();
        fwd.y = right.y = 0;
        float h = glm::dot(dir, right), v = glm::dot(dir, fwd);
        if (now < sidestepUntil) {
            h = sidestepSide;
            v = 0;
        }
        in.setScriptedAxes(std::clamp(h, -1.0f, 1.0f), std::clamp(v, -1.0f, 1.0f));
        // The view follows the way, a little down, as a walking player looks.
        View want = dir == Vec3(0) ? viewOf(rig) : View{glm::degrees(std::atan2(dir.x, dir.z)), 10.0f};
        drag.steer(want, 0.3f, nullptr);
        run.session.runFrames(1);
        clock.tick();
    }
    in.setScriptedAxes(0, 0);
    drag.lift();
    run.session.runFrames(1);
    in.clearScriptedAxes();

    Vec3 at = rig.player->transform().position();
    Gap gap = gapTo(rig, boxOf(target));
    char took[48];
    std::snprintf(took, sizeof took, " after %.1f s", double(clock.elapsed()));
    if (reached) {
        run.expectation(true, "reached " + name + ", " + metres(gap.distance) + " from it at " + place(at) + took, "");
        return;
    }
    if (why == "stuck") {
        float d = 0;
        SceneObject* hit = rayHit(run, rig, &d);
        why = "stuck at " + place(at) + (hit && d < 2.5f ? " facing " + hit->path() : "");
    } else if (why == "time") {
        why = "out of time at " + place(at);
    }
    run.expectation(false, "go to " + name + " within " + step["within"].dump() + " s",
                    metres(gap.distance) + " left: " + why);
}

// --- face ---------------------------------------------------------------------------------------

// A thing with nothing solid for the ray to meet (a glowing ring, a marker) is faced as a player
// looks at it: the view turns to its middle, and whatever walks on from there heads straight at it.
void facePoint(ScenarioRun& run, const Rig& rig, SceneObject& target, float limit, const Json& step) {
    std::string name = target.path();
    Vec3 aim = boxOf(target).centre();
    LookDrag drag(run, rig);
    Clock clock(run.world(), limit);
    std::string why;
    int settled = 0;
    auto error = [&] {
        View want = viewTowards(rig.camera->transform().position(), aim), now = viewOf(rig);
        return std::max(std::fabs(wrapDegrees(want.yaw - now.yaw)), std::fabs(want.pitch - now.pitch));
    };
    while (settled < 4 && why.empty()) {
        if (clock.over()) {
            why = "out of time";
            break;
        }
        settled = error() < 1.0f ? settled + 1 : 0;
        if (!drag.steer(viewTowards(rig.camera->transform().position(), aim), 0.35f, &why)) break;
        run.session.runFrames(1);
        clock.tick();
    }
    drag.lift();
    run.session.runFrames(1);
    char off[64];
    std::snprintf(off, sizeof off, "%.1f degrees", double(error()));
    if (error() < 2.0f) {
        run.expectation(true, "facing " + name + " (nothing solid to target: the view points at its middle, " + off + " off)", "");
        return;
    }
    run.expectation(false, "face " + name + " within " + step["within"].dump() + " s",
                    std::string("the view points ") + off + " off its middle" + (why.empty() ? "" : " (" + why + ")"));
}

void stepFace(ScenarioRun& run, const Json& step) {
    SceneObject& target = needTarget(run, step, "face");
    float limit = seconds(step, "within", 0);
    std::string name = target.path();
    Rig rig = findRig(run);
    if (!rig.targeting || !rig.targeting->camera)
        throw StepError("the main camera has no Raycast with a camera: nothing decides what the view targets");
    float range = rig.targeting->range;

    // Aim at the middle of each collider the ray can meet, nearest first; then around them.
    std::vector<Vec3> aims;
    Vec3 eye = rig.camera->transform().position();
    for (auto* c : collidersOf(target)) {
        if (c->isTrigger) continue;
        Box b;
        addCollider(b, *c);
        aims.push_back(b.centre());
    }
    std::sort(aims.begin(), aims.end(), [&](Vec3 a, Vec3 b) { return glm::length(a - eye) < glm::length(b - eye); });
    if (aims.empty()) return facePoint(run, rig, target, limit, step);
    const View offsets[] = {{0, 0}, {0, -2}, {0, 2}, {-2, 0}, {2, 0}, {-3, -3}, {3, 3}, {3, -3}, {-3, 3}};

    LookDrag drag(run, rig);
    Clock clock(run.world(), limit);
    std::string why;
    SceneObject* seen = nullptr;
    float dist = 0;
    float beyond = 1e30f;  // the nearest the ray met the object past the range
    bool held = false;
    for (size_t a = 0; a < aims.size() * std::size(offsets) && !held && why.empty(); ++a) {
        Vec3 aim = aims[a % aims.size()];
        View off = offsets[a / aims.size()];
        // Settle on each aim: a few frames once the view has stopped turning.
        int settled = 0;
        while (settled < 4) {
            seen = rayHit(run, rig, &dist);
            if (seen && within(seen, target)) {
                if (dist <= range) {
                    // The drag still on its way turns the view a little further: hold the mouse
                    // still until the view rests, then see whether the ray stayed on it.
                    for (int i = 0; i < 3; ++i) {
                        run.session.runFrames(1);
                        clock.tick();
                    }
                    seen = rayHit(run, rig, &dist);
                    if (seen && within(seen, target) && dist <= range) {
                        held = true;
                        break;
                    }
                    continue;
                }
                beyond = std::min(beyond, dist);
            }
            if (clock.over()) {
                why = "out of time";
                break;
            }
            View want = viewTowards(rig.camera->transform().position(), aim);
            want.yaw += off.yaw;
            want.pitch += off.pitch;
            View now = viewOf(rig);
            bool close = std::fabs(wrapDegrees(want.yaw - now.yaw)) < 0.3f && std::fabs(want.pitch - now.pitch) < 0.3f;
            settled = close ? settled + 1 : 0;
            if (!drag.steer(want, 0.35f, &why)) break;
            run.session.runFrames(1);
            clock.tick();
        }
    }
    drag.lift();
    run.session.runFrames(1);
    // The lift turns nothing, but a moving target may have left the ray: read it again.
    seen = rayHit(run, rig, &dist);
    held = seen && within(seen, target) && dist <= range;
    if (held) {
        run.expectation(true, "facing " + name + " (" + seen->path() + " at " + metres(dist) + ")", "");
        return;
    }
    std::string got = beyond < 1e30f ? "the ray meets " + name + " at " + metres(beyond) + ", beyond the targeting range of " + metres(range)
                      : seen ? "the ray meets " + seen->path() + " at " + metres(dist)
                             : "the ray meets nothing";
    if (!why.empty()) got += " (" + why + ")";
    run.expectation(false, "face " + name + " within " + step["within"].dump() + " s", got);
}

// --- expect_near -------------------------------------------------------------------------------

// Two objects stand at the same place, sideways, on the same storey: where the player woke, which
// point the friend was put at, without writing any position into a route.
void stepExpectNear(ScenarioRun& run, const Json& step) {
    if (!step["expect_near"].is_string() || !step["to"].is_string())
        throw StepError("\"expect_near\" and \"to\" must be paths of objects");
    float tol = 0.5f;
    if (step.contains("tol")) {
        if (!step["tol"].is_number() || step["tol"].get<double>() < 0)
            throw StepError("\"tol\" must be a distance in metres, 0 or more");
        tol = step["tol"].get<float>();
    }
    std::string a = step["expect_near"].get<std::string>(), b = step["to"].get<std::string>();
    char tolText[32];
    std::snprintf(tolText, sizeof tolText, "%.2f m", double(tol));
    std::string what = a + " stands within " + tolText + " of " + b;
    SceneObject* x = run.world().findPath(a);
    SceneObject* y = run.world().findPath(b);
    if (!x || x->isRemovalPending()) return run.expectation(false, what, "no object at " + engine::quotedName(a));
    if (!y || y->isRemovalPending()) return run.expectation(false, what, "no object at " + engine::quotedName(b));
    Vec3 d = x->transform().position() - y->transform().position();
    bool ok = horizontal(d) <= tol && std::fabs(d.y) <= 2.0f;
    char got[96];
    std::snprintf(got, sizeof got, "%.2f m apart sideways, %.2f m up or down", double(horizontal(d)), double(std::fabs(d.y)));
    run.expectation(ok, what, got);
}

const bool registered = [] {
    addScenarioStep("expect_near", {{"to"}, {"tol"}, stepExpectNear});
    addScenarioStep("go", {{"within"}, {"reach"}, stepGo});
    addScenarioStep("face", {{"within"}, {}, stepFace});
    return true;
}();

}  // namespace
