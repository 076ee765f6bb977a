/*
 * Turns clip JSON into curves and events, and poses an object tree from them at a given time. load
 * joins root and content path, looks in a process-wide cache, and on a miss runs readJsonFile and
 * fromJson; fromJson hands each curve to readCurve, which hands each key's value to readValue.
 * Each level puts its own place in front of error messages, so a bad value is reported down to its
 * key. At run time sample finds each curve's target by path, asks evaluate for the value and
 * writes it to the transform, the activation or the graphics.
 */
#include "platform/anim/AnimationClip.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace engine {

namespace {

struct PropertyName {
    AnimationClip::Property property;
    const char* name;
    int width;  // numbers a key's value holds
};
// readCurve searches these rows for the JSON spelling and collects the names for its hint on a
// misspelt one. A new property needs a row here, a case in sample and, unless its value is three
// numbers, a case in readValue.
constexpr PropertyName kProperties[] = {
    {AnimationClip::Property::Position, "position", 3}, {AnimationClip::Property::Rotation, "rotation", 3},
    {AnimationClip::Property::Scale, "scale", 3},       {AnimationClip::Property::Active, "active", 1},
    {AnimationClip::Property::Color, "color", 4},       {AnimationClip::Property::Alpha, "alpha", 1},
};

std::vector<std::string> names(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

// A time or length in seconds: a finite number, 0 or more.
bool isSeconds(const Json& j) {
    // The range is tested as a double, before anything narrows to float: 1e39 is finite as a
    // double but beyond the float range of about 3.4e38. is_number comes first so that get is not
    // asked to convert a string.
    return j.is_number() && std::isfinite(j.get<double>()) && j.get<double>() >= 0 &&
           j.get<double>() <= static_cast<double>(std::numeric_limits<float>::max());
}

void checkKeys(const Json& j, const std::vector<std::string>& allowed, const std::string& where) {
    checkKnownKeys(j, allowed, where + ": ");
}

Vec4 readValue(const Json& v, const PropertyName& p, const std::string& where) {
    // The field codecs want a resolver for references, but a key's value is plain data, so this
    // one answers null to every lookup.
    struct NoRefs : RefResolver {
        SceneObject* object(const std::string&) const override { return nullptr; }
        TemplateRef templateFile(const std::string&) const override { return nullptr; }
        TemplateRef templateOf(SceneObject&) const override { return nullptr; }
        std::shared_ptr<const Asset> asset(const std::string&, const std::string&) const override { return nullptr; }
    } refs;
    // The codecs do not know which key they are reading. Their DataError is thrown again with the
    // place in front, as in "<clip>: curve 0: key 2: ...".
    try {
        switch (p.property) {
            case AnimationClip::Property::Active: {
                bool b = false;
                FieldCodec<bool>::read(b, v, refs);
                // Activation travels as 1 or 0 in x; sample turns it back into a bool by testing x
                // against 0.5.
                return Vec4(b ? 1.0f : 0.0f, 0, 0, 0);
            }
            case AnimationClip::Property::Alpha: {
                float a = 0;
                FieldCodec<float>::read(a, v, refs);
                return Vec4(a, 0, 0, 0);
            }
            case AnimationClip::Property::Color: {
                Color c;
                FieldCodec<Color>::read(c, v, refs);
                return Vec4(c.r, c.g, c.b, c.a);
            }
            // Position, rotation and scale share this branch. w is only padding, which sample
            // drops again with Vec3(v).
            default: {
                Vec3 x;
                FieldCodec<Vec3>::read(x, v, refs);
                return Vec4(x, 0);
            }
        }
    } catch (const DataError& e) {
        throw DataError(where + ": " + e.what());
    }
}

// Parses one curve and refuses it whole on the first error. A curve that comes back has at least
// one key and strictly rising times; fromJson takes keys.back() without a check because of the
// first, and the binary search in evaluate depends on the second.
AnimationClip::Curve readCurve(const Json& c, const std::string& where) {
    if (!c.is_object()) throw DataError(where + ": expected an object {\"path\", \"property\", \"keys\"}");
    checkKeys(c, names({"path", "property", "keys", "interpolation"}), where);
    AnimationClip::Curve curve;
    if (c.contains("path")) {
        if (!c["path"].is_string()) throw DataError(where + ": \"path\" must be a string of child names");
        curve.path = c["path"].get<std::string>();
    }
    if (!c.contains("property") || !c["property"].is_string())
        throw DataError(where + ": \"property\" must be one of position, rotation, scale, active, color, alpha");
    std::string prop = c["property"].get<std::string>();
    const PropertyName* p = nullptr;
    std::vector<std::string> known;
    // The loop runs on after a match because known must hold every name for the hint when nothing
    // matches.
    for (auto& k : kProperties) {
        known.push_back(k.name);
        if (prop == k.name) p = &k;
    }
    if (!p) throw DataError(where + ": unknown property " + quotedName(prop) + didYouMean(prop, known));
    curve.property = p->property;
    // Activation defaults to step because blending would switch the object between its keys: with
    // off at 0 s and on at 2 s, a linear curve would pass 0.5 just after 1 s and turn it on a
    // second early.
    curve.interpolation = p->property == AnimationClip::Property::Active ? AnimationClip::Interpolation::Step
                                                                           : AnimationClip::Interpolation::Linear;
    if (c.contains("interpolation")) {
        const Json& i = c["interpolation"];
        if (i == "step")
            curve.interpolation = AnimationClip::Interpolation::Step;
        else if (i == "linear" && p->property != AnimationClip::Property::Active)
            curve.interpolation = AnimationClip::Interpolation::Linear;
        else
            throw DataError(where + ": \"interpolation\" must be \"linear\" or \"step\" (activation is always step)");
    }
    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        throw DataError(where + ": \"keys\" must be a non-empty list of [time, value]");
    // Below the smallest time that isSeconds admits, so a first key at 0 passes the test for
    // increasing times.
    float last = -1;
    for (size_t i = 0; i < c["keys"].size(); ++i) {
        const Json& k = c["keys"][i];
        std::string kw = where + ": key " + std::to_string(i);
        if (!k.is_array() || k.size() != 2 || !k[0].is_number())
            throw DataError(kw + ": expected [time, value], got " + excerpt(k));
        if (!isSeconds(k[0])) throw DataError(kw + ": time " + excerpt(k[0]) + " must be a finite number of seconds, 0 or more");
        float t = k[0].get<float>();
        // The comparison is made on floats, after narrowing. Two times that differ in the JSON but
        // round to one float, such as 1 and 1.00000001, are refused as equal.
        if (t <= last) throw DataError(kw + ": times must increase (" + excerpt(k[0]) + " after " + std::to_string(last) + ")");
        last = t;
        curve.keys.push_back({t, readValue(k[1], *p, kw)});
    }
    return curve;
}

// Keyed by root plus content path, so one content path under two roots gives two entries. The
// pointers are weak: a clip lives while someone outside holds it, and a load after that reads the
// file again. Hold clipCacheMutex for every access to the map. Both are function-local statics,
// built on first use whatever the order of static initialisation.
std::map<std::string, std::weak_ptr<const AnimationClip>>& clipCache() {
    static std::map<std::string, std::weak_ptr<const AnimationClip>> cache;
    return cache;
}
std::mutex& clipCacheMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

Json readJsonFile(const std::string& filePath, const std::string& contentPath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) throw DataError(oneLine(contentPath, 120) + ": cannot open " + oneLine(filePath, 120));
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return parseJson(ss.str());
    } catch (const DataError& e) {
        throw DataError(oneLine(contentPath, 120) + ": " + e.what());
    }
}

// Strips the content path off the end of the file path: "data/anim/run.clip" with "anim/run.clip"
// gives "data/". The trailing slash stays because load joins the two strings with nothing between
// them. If the file path does not end that way, the file's own directory is the root, or "" when
// it has no slash.
std::string contentRootOf(const std::string& contentPath, const std::string& filePath) {
    if (filePath.size() >= contentPath.size() &&
        filePath.compare(filePath.size() - contentPath.size(), contentPath.size(), contentPath) == 0)
        return filePath.substr(0, filePath.size() - contentPath.size());
    auto slash = filePath.find_last_of('/');
    return slash == std::string::npos ? "" : filePath.substr(0, slash + 1);
}

Vec4 AnimationClip::evaluate(const Curve& curve, float time) {
    const auto& k = curve.keys;
    // readCurve refuses an empty key list, but Curve has open fields and can be filled by other
    // code; such a curve yields zero.
    if (k.empty()) return Vec4(0);
    if (time <= k.front().time) return k.front().value;
    if (time >= k.back().time) return k.back().value;
    // The returns above leave a time strictly between the first and last key, so the key found is
    // neither the end nor the first, and it - 1 exists. With keys at 0, 1 and 3 s and time 2, b is
    // the key at 3, a the one at 1, and u = (2 - 1) / (3 - 1) = 0.5.
    auto it = std::upper_bound(k.begin(), k.end(), time, [](float t, const Key& key) { return t < key.time; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    // A step curve holds the earlier key right up to the time of the next one.
    if (curve.interpolation == Interpolation::Step) return a.value;
    float u = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * u;
}

// Cuts one name at a time off the front of the view, without allocating. Empty segments are
// skipped, so "/Arm//Hand" finds the same object as "Arm/Hand", and the walk ends at the first
// name that has no child.
SceneObject* findRelative(SceneObject& root, std::string_view path) {
    SceneObject* cur = &root;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        cur = cur->findChild(seg);
    }
    return cur;
}

// Targets are looked up anew on each call, so children may come and go between frames. Curves
// apply in list order and later ones win: an alpha curve after a colour curve on the same object
// replaces its alpha, while in the other order the colour curve's alpha stands.
void AnimationClip::sample(SceneObject& root, float time) const {
    for (const Curve& c : curves) {
        SceneObject* o = findRelative(root, c.path);
        if (!o) continue;
        Vec4 v = evaluate(c, time);
        Transform& t = o->transform();
        switch (c.property) {
            case Property::Position: t.setLocalPosition(Vec3(v)); break;
            case Property::Rotation: t.setLocalEulerAngles(Vec3(v)); break;
            case Property::Scale: t.setLocalScale(Vec3(v)); break;
            case Property::Active:
                // Sampling repeats while a clip plays, so setActive is called only when the state
                // really changes.
                if (o->activeSelf() != (v.x > 0.5f)) o->setActive(v.x > 0.5f);
                break;
            // The components walked in place: a list of them would be allocated every frame.
            case Property::Color:
                for (auto& comp : o->components())
                    if (auto* g = dynamic_cast<Graphic*>(comp.get())) g->color = {v.x, v.y, v.z, v.w};
                break;
            case Property::Alpha:
                // Only a is written; r, g and b keep what the graphic had or an earlier colour
                // curve gave it.
                for (auto& comp : o->components())
                    if (auto* g = dynamic_cast<Graphic*>(comp.get())) g->color.a = v.x;
                break;
        }
    }
}

// Every field is optional, so {} gives a clip of length 0 without curves or events. path stays
// unset here: load and AnimatorController::fromJson each fill it in afterwards.
std::shared_ptr<AnimationClip> AnimationClip::fromJson(const Json& j, const std::string& where) {
    if (!j.is_object()) throw DataError(where + ": a clip is an object {\"length\", \"loop\", \"curves\", \"events\"}");
    checkKeys(j, names({"name", "length", "loop", "curves", "events"}), where);
    auto clip = std::make_shared<AnimationClip>();
    if (j.contains("name")) {
        if (!j["name"].is_string()) throw DataError(where + ": \"name\" must be a string");
        clip->name = j["name"].get<std::string>();
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) throw DataError(where + ": \"loop\" must be true or false");
        clip->loop = j["loop"].get<bool>();
    }
    // Collects the latest key or event time. It becomes the length when the file gives none and is
    // the least length allowed otherwise: keys up to 1.5 s and an event at 2 s give 2, a written
    // length of 1.8 is refused, and one of 3 holds the last values for another second.
    float end = 0;
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) throw DataError(where + ": \"curves\" must be a list");
        for (size_t i = 0; i < j["curves"].size(); ++i) {
            clip->curves.push_back(readCurve(j["curves"][i], where + ": curve " + std::to_string(i)));
            end = std::max(end, clip->curves.back().keys.back().time);
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) throw DataError(where + ": \"events\" must be a list");
        for (size_t i = 0; i < j["events"].size(); ++i) {
            const Json& e = j["events"][i];
            std::string ew = where + ": event " + std::to_string(i);
            if (!e.is_object()) throw DataError(ew + ": expected {\"time\", \"op\", \"arg\"}");
            checkKeys(e, names({"time", "op", "arg"}), ew);
            if (!e.contains("time") || !isSeconds(e["time"]))
                throw DataError(ew + ": \"time\" must be a number of seconds, 0 or more");
            if (!e.contains("op") || !e["op"].is_string() || e["op"].get<std::string>().empty())
                throw DataError(ew + ": \"op\" must name an operation");
            Event ev{e["time"].get<float>(), e["op"].get<std::string>(), e.contains("arg") ? e["arg"] : Json()};
            end = std::max(end, ev.time);
            clip->events.push_back(std::move(ev));
        }
        // Unlike keys, events may be listed in any order and share a time, so they are sorted here
        // instead of being refused.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    }
    clip->length = end;
    if (j.contains("length")) {
        if (!isSeconds(j["length"]))
            throw DataError(where + ": \"length\" must be a number of seconds, 0 or more");
        // Narrowed before the comparison, as end was, so a length written with the same digits as
        // the last key's time counts as equal and passes.
        float l = j["length"].get<float>();
        if (l < end)
            throw DataError(where + ": \"length\" " + excerpt(j["length"]) + " is shorter than its last key or event (" +
                            std::to_string(end) + ")");
        clip->length = l;
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::load(const std::string& contentRoot, const std::string& contentPath) {
    std::string file = contentRoot + contentPath;
    {
        // The lock covers the lookup only, so reading and parsing one file does not hold up loads
        // of others. Threads that miss on the same file at once each parse it, and the last to
        // finish sets the entry.
        std::lock_guard lock(clipCacheMutex());
        // On a miss operator[] adds an empty entry. Locking that, or an entry whose clip is gone,
        // gives null and leads on to reading the file.
        if (auto hit = clipCache()[file].lock()) return hit;
    }
    // The path names the clip in every message; it comes from data, so it is escaped once here.
    auto clip = fromJson(readJsonFile(file, contentPath), oneLine(contentPath, 120));
    clip->path = contentPath;
    // An unnamed clip takes its file name up to the first dot: "anim/run.clip.json" gives "run".
    // Without a slash, npos + 1 wraps to 0 and the whole path is the stem.
    if (clip->name.empty()) {
        std::string stem = contentPath.substr(contentPath.find_last_of('/') + 1);
        clip->name = stem.substr(0, stem.find('.'));
    }
    std::lock_guard lock(clipCacheMutex());
    // Stored only once path and name are set, since from here on other callers can receive the
    // same object.
    clipCache()[file] = clip;
    return clip;
}

namespace {
// Initialising this constant registers the loader as a side effect. It goes through load, so a
// clip requested as an asset and the same file named by a controller share one object. The cast
// removes const only to fit the return type; a write through the result would reach every holder
// of the clip.
const bool clipKindRegistered = [] {
    registerAssetKind(AnimationClip::kKind, [](const std::string& contentPath, const std::string& filePath) {
        return std::const_pointer_cast<AnimationClip>(AnimationClip::load(contentRootOf(contentPath, filePath), contentPath));
    });
    return true;
}();
}  // namespace

}  // namespace engine
