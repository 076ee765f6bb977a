/*
 * Inspects a loaded scene and returns its findings as lines of text, so a caller can compare them
 * with an empty list. missingLookups and finalNightFaults only query the world. The first matches
 * the component types it finds against a table of names and tags, and the second gathers the parts
 * of the ending and checks how they are wired. walkTheBoundary changes the world: its bot switches
 * off objects and components, moves the player and steps time, and nothing is put back afterwards.
 * The bot's setUp has to succeed before walkAll, since it collects the walls, the bounds and the
 * lowest floor that each walk is measured against.
 */
#include "tests/level/LevelLint.h"

#include "friend/EnemyAIControllerEnd.h"
#include "friend/FriendEndOpenDoor.h"
#include "friend/TriggerSleepPlayer.h"
#include "interaction/Raycast.h"
#include "platform/anim/AnimationClip.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Joystick.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "world/FinalCutScane.h"
#include "world/PanelStartGame.h"
#include "world/PortalTeleport.h"
#include "world/Teleport.h"
#include "world/Teleport2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

using namespace engine;

namespace level_lint {
namespace {

// What one component type looks up. Lists left empty and a nameWith left null mean there is
// nothing of that kind to check.
struct Needs {
    std::vector<const char*> names, tags;
    const char* nameWith = nullptr;  // a component type the first named object must carry
};

// Taken from what each component finds for itself when it is created or first runs.
const std::map<std::string, Needs>& lookups() {
    // Keyed by the type name that the Registry reports, because missingLookups searches with that
    // string. Built once, on the first call.
    static const std::map<std::string, Needs> table = {
        {"DeadTrigget", {{"Canvas_[dont_rename]", "PlayerDeadNight[dont_rename]"}, {"Player"}, "UIElementsFade"}},
        {"Raycast", {{"Canvas_[dont_rename]"}, {"AI"}, "UIElementsFade"}},
        {"EnemyAIController", {{}, {"Player"}}},
        {"PlayerController", {{}, {"MainCamera"}}},
        {"LockedDoor", {{}, {"MainCamera"}}},
        {"TriggerCrouch", {{"HideAnim"}, {"AI"}}},
        {"DoorOpenFriend", {{}, {"AI"}}},
        {"Item", {{}, {"Player"}}},
        {"Planka", {{}, {"Player"}}},
        {"Dirt", {{}, {"Player"}}},
        {"EnemyAIControllerEnd", {{"Canvas_[dont_rename]"}, {"MainCamera"}, "UIElementsFade"}},
        {"FinalCutScane", {{"Canvas_[dont_rename]"}, {}, "UIElementsFade"}},
    };
    return table;
}

// Visits the parent before its children and does not filter by active state, so a caller that
// cares about it must test each object itself.
void eachObject(SceneObject& o, const std::function<void(SceneObject&)>& f) {
    f(o);
    for (size_t i = 0; i < o.childCount(); ++i) eachObject(*o.child(i), f);
}

void eachObject(World& w, const std::function<void(SceneObject&)>& f) {
    for (auto& r : w.roots()) eachObject(*r, f);
}

// Starts inside out, with min above max, so the first add sets both ends to that point. Until then
// the box contains no point and size() is negative.
struct Box {
    Vec3 min{1e9f}, max{-1e9f};
    void add(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    Vec3 size() const { return max - min; }
    Vec3 centre() const { return (min + max) * 0.5f; }
};

// Gives the axis-aligned box around the collider's eight transformed corners. For a turned
// collider this is larger than the collider itself: a wall 4 m by 0.2 m turned by 45° measures
// about 2.97 m on both x and z, so it no longer counts as thin.
Box worldBox(const BoxCollider& c) {
    Box b;
    const Transform& t = c.object().transform();
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the sign on one axis: i = 5 (binary 101) gives +x, -y, +z.
        Vec3 corner = c.center + c.size * 0.5f * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        b.add(t.transformPoint(corner));
    }
    return b;
}

struct Wall {
    std::string path;
    Box box;
    int along;   // 0 for x, 2 for z
    int across;  // the other one
};

// Moves the player through its joystick and world steps, so its own controller and collisions
// decide where it ends up. Positions are set directly only to start a walk or to return from a
// probe. The world and the report are held by reference and must outlive the bot.
class Bot {
public:
    Bot(World& w, BotReport& r) : world_(w), report_(r) {}

    // Returns false when there is no player that can be walked. The reason is already in the
    // report by then, and walkAll must not be called.
    bool setUp() {
        player_ = world_.findByTag("Player");
        if (!player_) return fail("no object tagged Player to walk");
        pc_ = player_->get<PlayerController>();
        mover_ = player_->get<CharacterMover>();
        if (!pc_ || !mover_) return fail("the Player has no PlayerController and CharacterMover to walk with");
        stick_ = pc_->joystick.get();
        if (!stick_) return fail("the PlayerController has no joystick to walk with");
        // The friend would catch the bot and put it somewhere else; the look would turn it.
        if (SceneObject* f = world_.findByTag("AI")) f->setActive(false);
        if (auto* look = player_->get<CameraController>()) look->setEnabled(false);
        // The opening gives the look back when it ends, and the passages, the well and the portal
        // would carry the bot away from the wall it walks.
        for (auto* o : world_.findComponents<PanelStartGame>()) o->object().setActive(false);
        for (auto* t : world_.findComponents<Teleport>()) t->setEnabled(false);
        for (auto* t : world_.findComponents<Teleport2>()) t->setEnabled(false);
        for (auto* t : world_.findComponents<PortalTeleport>()) t->setEnabled(false);
        // The walls are gathered after this step, because the search skips inactive objects and
        // disabled colliders and should see the scene with the changes above in place.
        world_.step(Time::kFixedStep);
        findWallsAndBounds();
        return true;
    }

    // Tries eight walks per wall: two sides, two postures, two directions. A wall is counted even
    // if none of them can start, whereas report_.walks counts those that did. Posture is the outer
    // loop of the two, so the player changes it once per side and not on every walk.
    void walkAll() {
        for (const Wall& w : walls_) {
            ++report_.walls;
            for (float side : {-1.0f, 1.0f})
                for (bool crouched : {false, true})
                    for (float dir : {1.0f, -1.0f}) walk(w, side, dir, crouched);
        }
    }

private:
    // A setup failure is filed as an escape, so a caller that expects no escapes also notices a
    // bot that never walked.
    bool fail(const std::string& why) {
        report_.escapes.push_back(why);
        return false;
    }

    void findWallsAndBounds() {
        lowestFloor_ = 1e9f;
        eachObject(world_, [&](SceneObject& o) {
            // Leaves only this object out; eachObject still goes on to its children.
            if (!o.isStatic() || !o.activeInScene()) return;
            for (auto* c : o.getAll<BoxCollider>()) {
                if (c->isTrigger || !c->enabled()) continue;
                Box b = worldBox(*c);
                // Each solid static box widens the bounds, whether or not it is classed as a floor
                // or a wall below.
                bounds_.add(b.min);
                bounds_.add(b.max);
                Vec3 s = b.size();
                // A floor is a slab at least 2 m by 2 m and at most 0.5 m thick, and its top is
                // what counts. Smaller slabs such as steps or shelves do not lower the limit.
                if (s.x >= 2 && s.z >= 2 && s.y <= 0.5f) lowestFloor_ = std::min(lowestFloor_, b.max.y);
                bool tall = s.y >= 1;
                // The longer horizontal side is the walking axis, and 2 - along switches between
                // index 0 (x) and 2 (z). A box of 6 by 2 by 0.2 gives along = 0 and across = 2.
                int along = s.x >= s.z ? 0 : 2, across = 2 - along;
                if (tall && s[along] >= 1 && s[across] <= 0.4f) walls_.push_back({o.path(), b, along, across});
            }
        });
    }

    // The floor under a point, from a little below the wall's top; nothing when there is none.
    bool floorAt(Vec3 p, float fromY, float& y) {
        RaycastHit hit;
        // The ray reaches half a metre below the lowest floor, enough to hit any floor under the
        // point. y is written only when the result is true.
        if (!physics::raycast(world_, {p.x, fromY, p.z}, vec::down, hit, fromY - lowestFloor_ + 0.5f)) return false;
        // Rejects surfaces steeper than about 45 degrees, whose normal has a y below 0.7.
        if (hit.normal.y < 0.7f) return false;
        y = hit.point.y;
        return true;
    }

    // Adds a line to the report when it returns true, so the caller has to end the walk there or
    // the same escape would be listed again. Height has half a metre of tolerance, the horizontal
    // bounds have none, and rising above the bounds is not checked.
    bool escaped(const std::string& what) {
        Vec3 p = player_->transform().position();
        char where[96];
        std::snprintf(where, sizeof where, " (player at %.2f, %.2f, %.2f)", p.x, p.y, p.z);
        if (p.y < lowestFloor_ - 0.5f) {
            report_.escapes.push_back(what + ": fell below the lowest floor" + where);
            return true;
        }
        if (p.x < bounds_.min.x || p.x > bounds_.max.x || p.z < bounds_.min.z || p.z > bounds_.max.z) {
            report_.escapes.push_back(what + ": left the level's bounds" + where);
            return true;
        }
        return false;
    }

    // The direction must not be zero, as it is normalized; walk passes unit axes.
    void face(Vec3 direction) { player_->transform().setForward(glm::normalize(direction)); }

    // Steps with the stick held; true when the player got out.
    bool hold(Vec2 stick, float seconds, const std::string& what) {
        // The escape test runs after each step, so a fall is reported where it begins. With
        // seconds equal to kFixedStep the loop runs exactly once, which is how walk advances a
        // single step.
        for (float t = 0; t < seconds; t += Time::kFixedStep) {
            stick_->setTouchValue(stick);
            world_.step(Time::kFixedStep);
            if (escaped(what)) return true;
        }
        return false;
    }

    // One walk along one side of a wall. It returns without counting when there is no floor or no
    // room at the start, and ends at the first escape.
    void walk(const Wall& w, float side, float dir, bool crouched) {
        float radius = mover_->radius;
        Vec3 c = w.box.centre();
        // Keeps the player's surface 0.15 m off the wall. With a radius of 0.3 and a face at 5.1
        // on the + side, the centre line is at 5.55.
        float line = side < 0 ? w.box.min[w.across] - radius - 0.15f : w.box.max[w.across] + radius + 0.15f;
        // Starts one radius inside the near end and goes half a metre past the far end, so the
        // joint with a neighbouring wall is walked too. For a wall from 0 to 10 and a radius of
        // 0.3, from is 0.3 and to is 10.5; the other way it is 9.7 to -0.5.
        float from = dir > 0 ? w.box.min[w.along] + radius : w.box.max[w.along] - radius;
        float to = dir > 0 ? w.box.max[w.along] + 0.5f : w.box.min[w.along] - 0.5f;
        Vec3 start = c;
        start[w.across] = line;
        start[w.along] = from;
        float floor = 0;
        if (!floorAt(start, w.box.max.y - 0.05f, floor)) return;  // no floor on this side: outside the level
        // Called only when the posture differs, since the walk relies on one call flipping it.
        if (pc_->crouch != crouched) pc_->Crouch();
        float height = crouched ? 2 * radius : mover_->height;
        // Places the centre half a height above the floor, plus 2 cm so the body does not start
        // inside it. Crouched with a radius of 0.3 on a floor at 0, that is 0.32.
        start.y = floor + height / 2 + 0.02f;
        if (!physics::overlapSphere(world_, start, radius * 0.95f).empty()) return;  // a corner: another wall is here
        ++report_.walks;
        char label[200];
        std::snprintf(label, sizeof label, "walking along %s on its %s side towards %s%s", w.path.c_str(),
                      side < 0 ? "-" : "+", (w.along == 0 ? (dir > 0 ? "+X" : "-X") : (dir > 0 ? "+Z" : "-Z")),
                      crouched ? ", crouched" : "");
        player_->transform().setPosition(start);
        Vec3 alongDir(0), intoWall(0);
        alongDir[w.along] = dir;
        intoWall[w.across] = -side;
        face(alongDir);
        // Both vectors are axes, so the dot product is close to 1 or -1, and its sign tells which
        // way the stick must lean to press against the wall.
        float towardWall = glm::dot(player_->transform().right(), intoWall) > 0 ? 1.0f : -1.0f;
        world_.step(Time::kFixedStep);
        // The first probe is due at the start itself, and each probe moves the next one a metre
        // on: 0.3, 1.3, 2.3 and so on.
        float nextProbe = from;
        for (int guard = 0; guard < 100000; ++guard) {
            Vec3 p = player_->transform().position();
            // Negative until the end is reached, in either direction: at 3, heading for -0.5 with
            // dir = -1, it is (3 + 0.5) * -1 = -3.5.
            float done = (p[w.along] - to) * dir;
            if (done >= 0) break;
            if ((p[w.along] - nextProbe) * dir >= 0) {
                nextProbe += dir;
                // Turn into the wall and push; then come back to where the probe began.
                face(intoWall);
                if (hold({0, 1}, 0.5f, label)) return;
                // Past the wall's middle plane the player has come through, but that alone is no
                // escape. Pushing on for another 1.5 s gives it time to fall or to cross the
                // bounds. On the + side of a wall centred at 5, a player at 4.8 gives -0.2 and
                // goes on.
                if ((player_->transform().position()[w.across] - w.box.centre()[w.across]) * side < 0 &&
                    hold({0, 1}, 1.5f, label))
                    return;
                player_->transform().setPosition(p);
                face(alongDir);
            }
            // Along the wall, leaning into it.
            if (hold({0.3f * towardWall, 1}, Time::kFixedStep, label)) return;
            // p was taken at the top of the pass and a probe returns the player to it, so this
            // measures the step along the wall alone. A standstill in the first 51 passes is
            // ignored, so a slow start does not end the walk.
            if (glm::length(player_->transform().position() - p) < 1e-4f && guard > 50) break;  // stuck: done
        }
        stick_->reset();
    }

    World& world_;
    BotReport& report_;
    // These four point into the world and are filled by setUp; the bot does not own them.
    SceneObject* player_ = nullptr;
    PlayerController* pc_ = nullptr;
    CharacterMover* mover_ = nullptr;
    Joystick* stick_ = nullptr;
    std::vector<Wall> walls_;
    Box bounds_;
    float lowestFloor_ = 0;
};

}  // namespace

std::vector<std::string> missingLookups(World& world) {
    std::vector<std::string> missing;
    // A set, so a type with many instances is checked once and the lines come out in a stable
    // order by type name. Components on inactive objects count as well.
    std::set<std::string> types;
    eachObject(world, [&](SceneObject& o) {
        for (auto& c : o.components())
            if (const TypeInfo* t = Registry::instance().of(*c)) types.insert(t->name);
    });
    std::set<std::string> reported;
    for (auto& type : types) {
        auto it = lookups().find(type);
        // A type without a row in the table is passed over, so a new component that looks things
        // up needs a row to be checked.
        if (it == lookups().end()) continue;
        const Needs& n = it->second;
        for (const char* name : n.names) {
            SceneObject* o = world.findByName(name);
            std::string line;
            if (!o)
                line = "no active object named \"" + std::string(name) + "\" (" + type + " looks it up)";
            else if (n.nameWith && name == n.names.front() &&
                     std::none_of(o->components().begin(), o->components().end(), [&](auto& c) {
                         const TypeInfo* t = Registry::instance().of(*c);
                         return t && t->name == n.nameWith;
                     }))
                line = "\"" + std::string(name) + "\" has no " + n.nameWith + " (" + type + " uses it)";
            // The line includes the type, so two types that need the same object give two lines,
            // and the set drops only exact repeats.
            if (!line.empty() && reported.insert(line).second) missing.push_back(line);
        }
        for (const char* tag : n.tags)
            if (!world.findByTag(tag)) {
                std::string line = "no active object tagged \"" + std::string(tag) + "\" (" + type + " looks it up)";
                if (reported.insert(line).second) missing.push_back(line);
            }
    }
    return missing;
}

namespace {

// The faces count as inside, and height is tested along with x and z.
bool inside(const Box& b, Vec3 p) {
    return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z && p.z <= b.max.z;
}

bool hasBody(const SceneObject& o) {
    for (auto* c : o.getAll<Collider>())
        if (!c->isTrigger) return true;
    return false;
}

// A clip may be listed by name or come as a loaded file; empty entries among the files are
// skipped.
bool knowsClip(const ClipPlayer& clips, const std::string& name) {
    if (std::find(clips.clips.begin(), clips.clips.end(), name) != clips.clips.end()) return true;
    return std::any_of(clips.clipFiles.begin(), clips.clipFiles.end(), [&](auto& c) { return c && c->name == name; });
}

}  // namespace

std::vector<std::string> finalNightFaults(World& world) {
    std::vector<std::string> faults;
    auto fault = [&](const SceneObject& o, const std::string& what) { faults.push_back(o.path() + ": " + what); };
    // Everything is gathered before anything is checked, because a friend may come earlier in the
    // scene than the lab volume his labPoint is tested against.
    std::vector<Box> labs;
    std::vector<EnemyAIControllerEnd*> friends;
    std::vector<FinalCutScane*> rituals;
    std::vector<FriendEndOpenDoor*> doors;
    std::vector<Raycast*> uses;
    eachObject(world, [&](SceneObject& o) {
        if (o.get<TriggerSleepPlayer>())
            for (auto* c : o.getAll<BoxCollider>())
                if (c->isTrigger) labs.push_back(worldBox(*c));
        for (auto* f : o.getAll<EnemyAIControllerEnd>()) friends.push_back(f);
        for (auto* r : o.getAll<FinalCutScane>()) rituals.push_back(r);
        for (auto* d : o.getAll<FriendEndOpenDoor>()) doors.push_back(d);
        for (auto* u : o.getAll<Raycast>()) uses.push_back(u);
    });
    // The friend alone decides whether there is a final night. A scene with a Raycast but no
    // friend returns an empty list here and is not asked for the ending's objects.
    if (friends.empty()) return faults;

    for (EnemyAIControllerEnd* f : friends) {
        const SceneObject& o = f->object();
        if (!o.compareTag("AI")) fault(o, "the final friend is not tagged AI (the lab and his doors look for it)");
        if (!hasBody(o)) fault(o, "the final friend has no collider that is not a trigger: no volume would notice him");
        if (!f->labPoint)
            fault(o, "no labPoint");
        else if (std::none_of(labs.begin(), labs.end(), [&](const Box& b) { return inside(b, f->labPoint->transform().position()); }))
            fault(o, "labPoint lies in no TriggerSleepPlayer volume: he could walk to it and never reach the lab");
        if (!f->potion || !f->potion->compareTag("Potion")) fault(o, "potion is not set to an object tagged Potion");
        if (!f->iconStr || !f->toBeConPanel || !f->gameOverPanel || !f->deadPanel)
            fault(o, "the strength icon, the two ending panels and the game-over panel must all be set");
        if (!f->animationDoorBase || !knowsClip(*f->animationDoorBase, "DoorBasementOpen"))
            fault(o, "animationDoorBase does not know the clip DoorBasementOpen");
    }
    for (FinalCutScane* r : rituals) {
        const SceneObject& o = r->object();
        // The null test comes first in the chain, so the tag is read only from a camera that
        // exists.
        if (!r->cam)
            fault(o, "the ritual has no camera of its own");
        else if (r->cam->compareTag("MainCamera"))
            fault(o, "the ritual's camera is tagged MainCamera: the final friend would take it for the player's view");
        if (!r->friend2 || !r->friend2->get<EnemyAIControllerEnd>()) fault(o, "friend2 is not the final friend");
        if (r->particleSystems.size() != 5) fault(o, "the ritual puts out five glows, it has " + std::to_string(r->particleSystems.size()));
    }
    for (FriendEndOpenDoor* d : doors) {
        const SceneObject& o = d->object();
        // Compared exactly, so even a slight turn about y is reported. A point that is not set
        // gives the same line.
        if (!d->point || d->point->transform().localRotation().y != 0.0f)
            fault(o, "the door's point does not read as shut (its local rotation's y must be exactly 0)");
        if (!d->door || !d->door2) fault(o, "door and door2 (the broken door) must both be set");
    }
    for (Raycast* u : uses) {
        const SceneObject& o = u->object();
        if (!u->endFriend || !u->endingCutScane || !u->smokeEndPotion)
            fault(o, "the Use action lacks endFriend, endingCutScane or smokeEndPotion");
        // An unset doorBasement and one without a ClipPlayer both end as null, so one check covers
        // them.
        const ClipPlayer* door = u->doorBasement ? u->doorBasement->get<ClipPlayer>() : nullptr;
        if (!door || !knowsClip(*door, "DoorBasementOpen"))
            fault(o, "doorBasement has no ClipPlayer that knows DoorBasementOpen: the fifth switch would open nothing");
    }
    return faults;
}

BotReport walkTheBoundary(World& world) {
    BotReport report;
    Bot bot(world, report);
    // If setUp fails, the report comes back with zero walls and the reason as its only escape.
    if (bot.setUp()) bot.walkAll();
    return report;
}

}  // namespace level_lint
