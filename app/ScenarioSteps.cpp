// The kinds of scenario step. Each names its keys; the runner refuses any other.
#include "app/Scenario.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/scene/SceneLoader.h"

#include <cmath>
#include <cstdio>
#include <iostream>

using engine::Json;
using engine::SceneObject;

namespace {

// --- addressing ---------------------------------------------------------------------------------

const std::vector<std::string> kTransformFields = {"position", "localPosition", "eulerAngles", "localEulerAngles",
                                                   "localScale"};
// The last name of each list has no branch of its own in readPseudo and writePseudo: localScale
// and layer are what is left when the others did not match. A name added here without a branch
// there would read or set the layer.
const std::vector<std::string> kObjectFields = {"active", "activeInScene", "tag", "name", "layer"};

// The key is looked for before it is read, so an absent key and a value of another kind give the
// same message. An empty string passes.
std::string str(const Json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string()) throw StepError(std::string("\"") + key + "\" must be a string");
    return j[key].get<std::string>();
}

// An object waiting for removal counts as absent, so a step after "remove" finds it gone even
// while the world still holds it.
SceneObject* findObject(ScenarioRun& run, const std::string& path) {
    SceneObject* o = run.world().findPath(path);
    return o && !o->isRemovalPending() ? o : nullptr;
}

// For steps that act on an object (call, set, remove): its absence stops the step with StepError.
// Expectations use findObject instead and turn absence into a failed or answered expectation.
SceneObject& needObject(ScenarioRun& run, const std::string& path) {
    SceneObject* o = findObject(run, path);
    if (!o) throw StepError("no object at " + engine::quotedName(path));
    return *o;
}

// A registered type named by a step.
const engine::TypeInfo& needType(const std::string& type) {
    // The names are gathered only once the lookup has failed, to offer a near match in the
    // message.
    auto& registry = engine::Registry::instance();
    if (const engine::TypeInfo* t = registry.find(type)) return *t;
    std::vector<std::string> names;
    for (auto* x : registry.all()) names.push_back(x->name);
    // "set" and "expect" accept these two as component names and handle them before they get here,
    // so they belong among the suggestions.
    names.push_back("Transform");
    names.push_back("Object");
    throw StepError("unknown component type " + engine::quotedName(type) + engine::didYouMean(type, names));
}

// Null when the object has no such component; each caller decides whether that is an error or a
// failed expectation.
engine::Component* findComponent(const SceneObject& o, const engine::TypeInfo& t) {
    return engine::componentOfType(o, t.name);
}

// The reference points into t, so it is good only as long as the type's own field list stays
// unchanged.
const engine::FieldInfo& needField(const engine::TypeInfo& t, const std::string& field) {
    if (const engine::FieldInfo* f = t.field(field)) return *f;
    std::vector<std::string> names;
    for (auto& f : t.fields) names.push_back(f.name);
    throw StepError(t.name + " has no field " + engine::quotedName(field) + engine::didYouMean(field, names));
}

// Every type but "Transform" is taken for "Object", so the caller must already have settled that
// it is one of the two.
void checkPseudoField(const std::string& type, const std::string& field) {
    const auto& names = type == "Transform" ? kTransformFields : kObjectFields;
    if (std::find(names.begin(), names.end(), field) == names.end())
        throw StepError(type + " has no field " + engine::quotedName(field) + engine::didYouMean(field, names));
}

// Vectors are written by the same Vec3 codec that writePseudo reads with. The field is checked
// first, which is what lets the last return of each half stand without a test.
Json readPseudo(const SceneObject& o, const std::string& type, const std::string& field) {
    checkPseudoField(type, field);
    using V = engine::FieldCodec<engine::Vec3>;
    const engine::Transform& t = o.transform();
    if (type == "Transform") {
        if (field == "position") return V::write(t.position());
        if (field == "localPosition") return V::write(t.localPosition());
        if (field == "eulerAngles") return V::write(t.eulerAngles());
        if (field == "localEulerAngles") return V::write(t.localEulerAngles());
        return V::write(t.localScale());
    }
    if (field == "active") return o.activeSelf();
    if (field == "activeInScene") return o.activeInScene();
    if (field == "tag") return o.tag();
    if (field == "name") return o.name();
    return o.layer();
}

// An engine::DataError from a codec is let through: stepSet catches it and puts the type and field
// in front of the message.
void writePseudo(SceneObject& o, const std::string& type, const std::string& field, const Json& value) {
    checkPseudoField(type, field);
    engine::ContentRefs refs(o.world());
    // Run only by the Transform branches, so the Object fields never have their value read as a
    // vector.
    auto vec = [&] {
        engine::Vec3 v;
        engine::FieldCodec<engine::Vec3>::read(v, value, refs);
        return v;
    };
    engine::Transform& t = o.transform();
    if (type == "Transform") {
        if (field == "position") t.setPosition(vec());
        else if (field == "localPosition") t.setLocalPosition(vec());
        else if (field == "eulerAngles") t.setEulerAngles(vec());
        else if (field == "localEulerAngles") t.setLocalEulerAngles(vec());
        else t.setLocalScale(vec());
        return;
    }
    // The field is in kObjectFields because it can be read, so checkPseudoField lets it pass; the
    // refusal to write has to be made here.
    if (field == "activeInScene") throw StepError("Object.activeInScene can only be read; set Object.active");
    if (field == "active") {
        bool b = false;
        engine::FieldCodec<bool>::read(b, value, refs);
        o.setActive(b);
    } else if (field == "tag" || field == "name") {
        std::string s;
        engine::FieldCodec<std::string>::read(s, value, refs);
        // An empty tag is accepted, an empty name is not.
        if (field == "tag") o.setTag(s);
        else if (s.empty()) throw StepError("an object's name cannot be empty");
        else o.setName(s);
    } else if (value.is_string()) {
        // A layer may be given by name or by number; a string is always taken as a name, so "3"
        // goes to layerNumber too.
        o.setLayer(engine::layerNumber(value.get<std::string>()));
    } else {
        int layer = 0;
        engine::FieldCodec<int>::read(layer, value, refs);
        // Both ends are layers: 0 and 31 pass, -1 and 32 are refused before the object is touched.
        if (layer < 0 || layer > 31) throw StepError("layer " + engine::excerpt(value) + " is not a layer (0 to 31)");
        o.setLayer(layer);
    }
}

// --- parts of a field ---------------------------------------------------------------------------

// "points[2]", "points.length", "position.y": a field's name and what is read of its value.
struct FieldPath {
    // The registered or pseudo field itself, never empty once parseFieldPath has returned.
    std::string name;
    // In reading order. An element keeps its brackets, and selectParts tells an index from a
    // letter by that first character.
    std::vector<std::string> parts;  // "[2]", "length", "y"
};

// "points[2].y" gives the name "points" (end is 6), then "[2]" with i moved to 9, then "y", where
// no further separator is found and the loop ends.
FieldPath parseFieldPath(const std::string& text) {
    FieldPath fp;
    // Without a separator end is npos: substr then takes the whole text and the loop below is not
    // entered.
    size_t end = text.find_first_of("[.");
    fp.name = text.substr(0, end);
    if (fp.name.empty()) throw StepError("\"field\" must start with a field's name, got '" + text + "'");
    for (size_t i = end; i != std::string::npos && i < text.size();) {
        if (text[i] == '[') {
            // The brackets go to pathIndex along with the number. Since a part it cannot read is
            // refused here, selectParts can dereference its result without a test.
            size_t close = text.find(']', i);
            if (close == std::string::npos || !engine::pathIndex(text.substr(i, close - i + 1)))
                throw StepError("field '" + text + "': an element is written [i] with a whole number i");
            fp.parts.push_back(text.substr(i, close - i + 1));
            i = close + 1;
        } else {
            // The search starts one past the separator, or it would find that same character
            // again. A trailing dot, as in "position.", leaves an empty part, which is not in the
            // known list and is refused.
            size_t next = text.find_first_of("[.", i + 1);
            std::string part = text.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
            static const std::vector<std::string> known = {"length", "x", "y", "z", "w"};
            if (std::find(known.begin(), known.end(), part) == known.end())
                throw StepError("field '" + text + "': unknown part '." + part + "'" + engine::didYouMean(part, known) +
                                " (parts are [i], .length, .x, .y, .z, .w)");
            fp.parts.push_back(part);
            // npos after the last part; the loop tests for it before comparing with the size.
            i = next;
        }
    }
    return fp;
}

// The part of a value that the path names; false (with why in got) when the value has no such part.
bool selectParts(Json& value, const FieldPath& fp, std::string& why) {
    // Each part narrows value in place, so the next one applies to what the last one left. After a
    // failure value may be partly narrowed; only why is of use then.
    for (const std::string& part : fp.parts) {
        if (part == "length") {
            if (!value.is_array()) {
                why = value.dump() + " is not a list";
                return false;
            }
            // The list is replaced by its count, so any part after "length" fails because a number
            // is not a list.
            value = value.size();
            continue;
        }
        // The letters x, y and z follow one another, so the distance from 'x' gives 0, 1 and 2.
        // 'w' comes before 'x' and needs its own case, 3.
        size_t index = part[0] == '[' ? *engine::pathIndex(part) : size_t(part == "w" ? 3 : part[0] - 'x');
        // An index equal to the size is already outside: ".w" on a list of three numbers (index 3,
        // size 3) fails with "no component .w".
        if (!value.is_array() || index >= value.size()) {
            why = value.dump() + " has no " + (part[0] == '[' ? "element " + part : "component ." + part);
            return false;
        }
        // Taken out into its own value first, because the assignment below replaces the list that
        // holds it.
        Json element = value[index];
        value = std::move(element);
    }
    return true;
}

// --- comparing ----------------------------------------------------------------------------------

enum class Compare { Plain, Angles };

// Equality for single numbers. What a tol of 0 means depends on how: angles still get a small
// margin, plain numbers are compared as floats.
bool numbersEqual(double a, double b, double tol, Compare how) {
    if (how == Compare::Angles) {
        // The difference is brought below 360 and then measured the shorter way round. For
        // 359.9995 and 0 it is 359.9995, and 360 minus that is 0.0005, so the two count as equal.
        double d = std::fmod(std::fabs(a - b), 360.0);
        d = std::min(d, 360.0 - d);
        // The margin never goes below 0.001 degrees, even for "equals" or a smaller tol.
        return d <= std::max(tol, 1e-3);
    }
    // Only a tol above 0 gives a margin. With 0, a field holding 0.1 as a float reads back as
    // about 0.100000001 in double, which differs from the written 0.1 until both are cut to float.
    if (tol > 0) return std::fabs(a - b) <= tol;
    // Fields are 32-bit floats: compare what the field can hold.
    return float(a) == float(b);
}

// The order of the cases matters: numbers and lists are settled first, then colours and references
// by meaning, and only what is left by plain JSON equality. type is the field's registered type,
// or "" when a part was selected.
bool valuesEqual(ScenarioRun& run, const Json& got, const Json& want, const std::string& type, double tol, Compare how) {
    // Any two numbers meet here, whole or not, so 3 equals 3.0.
    if (got.is_number() && want.is_number()) return numbersEqual(got.get<double>(), want.get<double>(), tol, how);
    if (got.is_array() && want.is_array()) {
        // Lists of different length are unequal; otherwise tol and how pass down to every element.
        // The type does not, so colour strings inside a list are compared as text.
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (!valuesEqual(run, got[i], want[i], "", tol, how)) return false;
        return true;
    }
    // Both sides are parsed, so two spellings of one colour match. A wanted value that is no
    // colour makes the expectation fail and does not stop the step.
    if (type == "color" && got.is_string()) {
        engine::Color a, b;
        engine::ContentRefs refs(run.world());
        try {
            engine::FieldCodec<engine::Color>::read(a, got, refs);
            engine::FieldCodec<engine::Color>::read(b, want, refs);
        } catch (const engine::DataError&) {
            return false;
        }
        // The margin is about 0.00196, half of 1/255: channels one 255th apart still differ, while
        // rounding smaller than half such a step does not count.
        auto close = [](float x, float y) { return std::fabs(x - y) <= 1.0f / 510.0f; };
        return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
    }
    // References are compared by the object they lead to, not by the text of the path. A reference
    // read from the game that leads nowhere matches nothing.
    if (got.is_object() && want.is_object() && got.contains("ref") && want.contains("ref") && want["ref"].is_string()) {
        SceneObject* a = run.world().findPath(got["ref"].get<std::string>());
        SceneObject* b = run.world().findPath(want["ref"].get<std::string>());
        if (!a || a != b) return false;
        // "component" is compared only when the scenario names it; {"ref": path} alone accepts a
        // reference to any component of that object.
        return !want.contains("component") || (got.contains("component") && got["component"] == want["component"]);
    }
    // Strings, booleans, null and values of different kinds end here; the number 3 and the string
    // "3" are not equal.
    return got == want;
}

enum class Relation { Equals, Near, Less, Greater, Between };

// What a step asks for, already checked, so holds can read value without testing its kind. For
// Between, value is the list [low, high]; for Less and Greater it is a number. tol stays 0 except
// for Near.
struct Wanted {
    Relation relation = Relation::Equals;
    Json value;
    double tol = 0;
    std::string text;  // "equals X", "near X (tol T)", "less than X", "between A and B"
};

const std::vector<std::string> kRelations = {"equals", "near", "less", "greater", "between"};

// Reads the relation of an "expect" or "expect_count" step. Every mistake in it is thrown here,
// before any value from the game is compared.
Wanted wanted(const Json& step) {
    int given = 0;
    // All the relations are counted, so two given together are refused just like none, and the
    // order of the tests below cannot hide one.
    for (auto& r : kRelations) given += step.contains(r) ? 1 : 0;
    if (given != 1) throw StepError("give exactly one of \"equals\", \"near\", \"less\", \"greater\" and \"between\"");
    bool near = step.contains("near");
    // A tol beside "equals" is refused rather than silently ignored.
    if (step.contains("tol") && !near) throw StepError("\"tol\" goes with \"near\"");
    Wanted w;
    // Any JSON value is accepted here, null and objects included. The comparison itself then
    // depends on what kind of value the game gives.
    if (step.contains("equals")) {
        w.value = step["equals"];
        w.text = "equals " + w.value.dump();
        return w;
    }
    // The first letter of the key is enough to tell the two apart below.
    for (const char* key : {"less", "greater"}) {
        if (!step.contains(key)) continue;
        w.value = step[key];
        if (!w.value.is_number()) throw StepError(std::string("\"") + key + "\" needs a number, got " + w.value.dump());
        w.relation = key[0] == 'l' ? Relation::Less : Relation::Greater;
        w.text = std::string(key[0] == 'l' ? "less than " : "greater than ") + w.value.dump();
        return w;
    }
    if (step.contains("between")) {
        w.value = step["between"];
        // The list and its size are tested before its elements are read. low equal to high is
        // allowed and leaves one matching value.
        if (!w.value.is_array() || w.value.size() != 2 || !w.value[0].is_number() || !w.value[1].is_number() ||
            w.value[0].get<double>() > w.value[1].get<double>())
            throw StepError("\"between\" needs [low, high] with low <= high, got " + w.value.dump());
        w.relation = Relation::Between;
        w.text = "between " + w.value[0].dump() + " and " + w.value[1].dump();
        return w;
    }
    w.relation = Relation::Near;
    w.value = step["near"];
    bool numeric = w.value.is_number();
    if (w.value.is_array()) {
        // An empty list is refused here, since the loop below would find nothing wrong with it.
        // Lists inside the list are refused because an element must itself be a number.
        numeric = !w.value.empty();
        for (auto& x : w.value) numeric = numeric && x.is_number();
    }
    if (!numeric) throw StepError("\"near\" needs a number or a list of numbers, got " + engine::excerpt(w.value));
    // The margin when "tol" is absent. A written tol of 0 is valid and makes "near" compare just
    // as "equals" does.
    w.tol = 0.001;
    if (step.contains("tol")) {
        if (!step["tol"].is_number() || step["tol"].get<double>() < 0) throw StepError("\"tol\" must be a number, 0 or more");
        w.tol = step["tol"].get<double>();
    }
    w.text = "near " + w.value.dump() + " (tol " + Json(w.tol).dump() + ")";
    return w;
}

// Whether a value read from the game stands in the wanted relation.
bool holds(ScenarioRun& run, const Json& got, const Wanted& w, const std::string& type, Compare how) {
    switch (w.relation) {
        // Both share one comparison; only w.tol sets them apart.
        case Relation::Equals:
        case Relation::Near: return valuesEqual(run, got, w.value, type, w.tol, how);
        // A reading that is not a number fails the expectation without an error. Less and Greater
        // are strict, while Between includes both ends. how plays no part in these three, so an
        // angle is compared as it was read, without wrapping.
        case Relation::Less: return got.is_number() && got.get<double>() < w.value.get<double>();
        case Relation::Greater: return got.is_number() && got.get<double>() > w.value.get<double>();
        case Relation::Between:
            return got.is_number() && got.get<double>() >= w.value[0].get<double>() &&
                   got.get<double>() <= w.value[1].get<double>();
    }
    return false;
}

// --- the steps ----------------------------------------------------------------------------------

void stepPrefs(ScenarioRun& run, const Json& step) { writeScenarioPrefs(run.session.prefs(), step["prefs"]); }

// run.dir lets the scene be given relative to the scenario file. The session's own message becomes
// the step's error.
void stepLoad(ScenarioRun& run, const Json& step) {
    std::string error;
    if (!run.session.loadScene(str(step, "load"), run.dir, &error)) throw StepError(error);
}

void stepFrames(ScenarioRun& run, const Json& step) {
    const Json& n = step["frames"];
    // 10.0 is refused as well, since it is not an integer in JSON. The upper bound keeps the cast
    // to int below in range.
    if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > 10000000)
        throw StepError("\"frames\" must be a whole number of frames, 0 or more");
    run.session.runFrames(int(n.get<long long>()));
}

void stepSeconds(ScenarioRun& run, const Json& step) {
    const Json& s = step["seconds"];
    if (!s.is_number() || s.get<double>() < 0 || s.get<double>() > 1e6)
        throw StepError("\"seconds\" must be a number of seconds, 0 or more");
    double seconds = s.get<double>();
    engine::World& w = run.world();
    // Game time; when time stands still, real time, so a paused game can still be waited on.
    if (w.timeScale() <= 0) {
        // Sixty frames stand for one second: 0.5 gives 30 frames. Taking off 1e-9 before rounding
        // up keeps a product a hair above a whole number from costing one more frame; 0 seconds
        // gives 0 frames.
        run.session.runFrames(int(std::ceil(seconds * 60.0 - 1e-9)));
        return;
    }
    // The end lies 1e-9 early, so rounding in the summed frame times does not add a frame. With 0
    // seconds it is already past and no frame runs.
    double end = w.time().time + seconds - 1e-9;
    for (long guard = 0; w.time().time < end && guard < 100000000; ++guard) {
        // One frame at a time, because the game may change its time scale in any frame, and with
        // it how far game time moves.
        run.session.runFrames(1);
        // If the game pauses itself during the wait, the rest of the wait is dropped: game time
        // would no longer reach end.
        if (w.timeScale() <= 0) break;
    }
}

void stepCall(ScenarioRun& run, const Json& step) {
    SceneObject& o = needObject(run, str(step, "call"));
    std::string op = str(step, "op");
    // An operation called without "arg" gets a null value.
    Json arg = step.contains("arg") ? step["arg"] : Json();
    engine::ContentRefs refs(run.world());
    try {
        // With "component" the operation goes to that one component. Without it callOnObject looks
        // over the object, and a result of 0 means that nothing there took the operation.
        if (step.contains("component")) {
            std::string type = str(step, "component");
            // Tested before needType, so the message says why these two names do not work here.
            if (type == "Transform" || type == "Object") throw StepError(type + " has no operations");
            engine::Component* c = findComponent(o, needType(type));
            if (!c) throw StepError("object " + engine::quotedName(o.path()) + " has no " + type);
            engine::callOperation(*c, op, arg, refs);
        } else if (engine::callOnObject(o, op, arg, refs) == 0) {
            throw StepError("no component of object " + engine::quotedName(o.path()) + " has an operation " + engine::quotedName(op));
        }
    } catch (const engine::DataError& e) {
        // Only data errors are converted; the StepErrors thrown above pass this handler unchanged.
        throw StepError(e.what());
    }
}

void stepSet(ScenarioRun& run, const Json& step) {
    SceneObject& o = needObject(run, str(step, "set"));
    std::string type = str(step, "component"), field = str(step, "field");
    try {
        // These two are no looked-up components: they are written through the object itself and
        // never reach the limits check below.
        if (type == "Transform" || type == "Object") {
            writePseudo(o, type, field, step["value"]);
            return;
        }
        const engine::TypeInfo& info = needType(type);
        const engine::FieldInfo& f = needField(info, field);
        engine::Component* c = findComponent(o, info);
        if (!c) throw StepError("object " + engine::quotedName(o.path()) + " has no " + type);
        const Json& value = step["value"];
        // A value outside the field's limits does not fail the step: the clamped value is written
        // instead. The warning goes to the error stream, apart from the expectation lines in
        // run.out.
        if (auto used = f.clampToLimits(value)) {
            std::cerr << "scenario step " << run.step << " (set): warning: " << type << "." << field << ": "
                      << engine::excerpt(value)
                      << " is outside its limit (" << f.limitText() << "); used " << engine::excerpt(*used) << "\n";
            f.set(*c, *used, engine::ContentRefs(run.world()));
        } else {
            f.set(*c, value, engine::ContentRefs(run.world()));
        }
    } catch (const engine::DataError& e) {
        throw StepError(type + "." + field + ": " + e.what());
    }
}

void stepExpect(ScenarioRun& run, const Json& step) {
    std::string path = str(step, "expect"), type = str(step, "component"), written = str(step, "field");
    FieldPath fp = parseFieldPath(written);
    const std::string& field = fp.name;
    // Relation mistakes are thrown before the object is looked up, so they show even when the
    // object is missing.
    Wanted w = wanted(step);
    std::string what = path + " " + type + "." + written + " " + w.text;
    // Unknown types and fields are mistakes of the scenario, found whether or not the object exists.
    const engine::TypeInfo* info = nullptr;
    // Stays null for Transform and Object, and that is what chooses between readPseudo and the
    // component below.
    const engine::FieldInfo* f = nullptr;
    if (type == "Transform" || type == "Object") {
        checkPseudoField(type, field);
    } else {
        info = &needType(type);
        f = &needField(*info, field);
    }
    SceneObject* o = findObject(run, path);
    // From here on, whatever the game lacks is a failed expectation, not an error. That also lets
    // "until" wait for an object or component that does not exist yet.
    if (!o) return run.expectation(false, what, "no object at that path");
    Json got;
    Compare how = Compare::Plain;
    if (!f) {
        got = readPseudo(*o, type, field);
        // Angles are compared around the circle, for the whole vector and for a single part such
        // as eulerAngles.x.
        if (field == "eulerAngles" || field == "localEulerAngles") how = Compare::Angles;
    } else {
        engine::Component* c = findComponent(*o, *info);
        if (!c) return run.expectation(false, what, "the object has no " + type);
        got = f->get(*c);
    }
    std::string why;
    if (!selectParts(got, fp, why)) return run.expectation(false, what, why);
    // The registered type describes the whole field, so it is dropped once a part has been
    // selected.
    std::string type0 = f && fp.parts.empty() ? f->type : "";
    // A length is a count even on an angle field, so it must neither wrap at 360 nor get the angle
    // margin.
    if (!fp.parts.empty() && fp.parts.back() == "length") how = Compare::Plain;
    run.expectation(holds(run, got, w, type0, how), what, got.dump());
}

void stepExpectPref(ScenarioRun& run, const Json& step) {
    std::string key = str(step, "expect_pref");
    engine::Prefs& store = run.session.prefs();
    auto it = store.values().find(key);
    // "missing" may be true or false: false expects the key to be stored, whatever its value.
    if (step.contains("missing")) {
        if (step.contains("equals") || step.contains("tol"))
            throw StepError("\"missing\" goes alone, without \"equals\"");
        if (!step["missing"].is_boolean()) throw StepError("\"missing\" must be true or false");
        bool want = step["missing"].get<bool>();
        bool missing = it == store.values().end();
        return run.expectation(missing == want, "pref '" + key + "' missing equals " + (want ? "true" : "false"),
                               missing ? "missing" : "stored");
    }
    if (!step.contains("equals")) throw StepError("missing \"equals\" (or \"missing\": true)");
    const Json& want = step["equals"];
    std::string what = "pref '" + key + "' equals " + want.dump();
    // Shows the stored value in the form a scenario would write it, so a float 1 ({"float": ...})
    // can be told from an integer 1. It is called only after the wanted value has proved valid.
    auto gotText = [&]() -> std::string {
        if (it == store.values().end()) return "nothing (no such key)";
        return std::visit(
            [](const auto& v) -> std::string {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) return Json(v).dump();
                else if constexpr (std::is_same_v<V, float>) return "{\"float\": " + Json(v).dump() + "}";
                else return std::to_string(v);
            },
            it->second);
    };
    bool ok;
    // A missing key reads as the game would read it: "" or 0.
    if (want.is_string()) {
        // The stored type must match as well: an integer 5 does not equal "5". The type is tested
        // before the store is asked for a string.
        ok = (it == store.values().end() || std::holds_alternative<std::string>(it->second)) &&
             store.getString(key) == want.get<std::string>();
    } else if (want.is_number_integer()) {
        // The wanted number is read as long long, so one beyond 32 bits, such as 4294967297, is
        // not cut down to 1 and matched by mistake.
        ok = (it == store.values().end() || std::holds_alternative<int32_t>(it->second)) &&
             store.getInt(key) == want.get<long long>();
    } else if (want.is_object() && want.size() == 1 && want.contains("float") && want["float"].is_number()) {
        double tol = step.contains("tol") && step["tol"].is_number() ? step["tol"].get<double>() : 0;
        // Unlike the two cases above, a missing key fails here, even against {"float": 0}.
        ok = it != store.values().end() && std::holds_alternative<float>(it->second) &&
             numbersEqual(store.getFloat(key), want["float"].get<double>(), tol, Compare::Plain);
    } else {
        throw StepError("\"equals\" must be a string, an integer or {\"float\": x}, got " + engine::excerpt(want));
    }
    run.expectation(ok, what, gotText());
}

// Only a JSON boolean will do; 0 and 1 are refused.
bool wantBool(const Json& step) {
    if (!step.contains("equals") || !step["equals"].is_boolean()) throw StepError("\"equals\" must be true or false");
    return step["equals"].get<bool>();
}

void stepExpectActive(ScenarioRun& run, const Json& step) {
    std::string path = str(step, "expect_active");
    bool want = wantBool(step);
    std::string what = path + " active in the scene equals " + (want ? "true" : "false");
    SceneObject* o = findObject(run, path);
    // A missing object fails the expectation even when false is wanted: inactive and absent are
    // different answers, and expect_exists asks for the latter.
    if (!o) return run.expectation(false, what, "no object at that path");
    run.expectation(o->activeInScene() == want, what, o->activeInScene() ? "true" : "false");
}

void stepExpectExists(ScenarioRun& run, const Json& step) {
    std::string path = str(step, "expect_exists");
    bool want = wantBool(step);
    // Here absence is an answer, not a failure, so {"equals": false} passes for an object that is
    // missing or waiting for removal.
    bool exists = findObject(run, path) != nullptr;
    run.expectation(exists == want, path + " exists equals " + (want ? "true" : "false"), exists ? "true" : "false");
}

void stepExpectParam(ScenarioRun& run, const Json& step) {
    std::string path = str(step, "expect_param"), name = str(step, "param");
    if (!step.contains("equals")) throw StepError("missing \"equals\"");
    const Json& want = step["equals"];
    // The parameter's kind is not known yet, so both sorts are let through; a value of the wrong
    // sort fails the expectation further down.
    if (!want.is_boolean() && !want.is_number()) throw StepError("\"equals\" must be true, false or a number");
    std::string what = path + " parameter '" + name + "' equals " + want.dump();
    SceneObject* o = findObject(run, path);
    if (!o) return run.expectation(false, what, "no object at that path");
    auto* animator = o->get<engine::Animator>();
    if (!animator) return run.expectation(false, what, "the object has no Animator");
    const engine::Animator::Param* p = animator->parameter(name);
    if (!p) return run.expectation(false, what, "no such parameter");
    using Kind = engine::Animator::ParamKind;
    if (p->kind == Kind::Float) {
        double tol = step.contains("tol") && step["tol"].is_number() ? step["tol"].get<double>() : 0;
        bool ok = want.is_number() && numbersEqual(p->number, want.get<double>(), tol, Compare::Plain);
        return run.expectation(ok, what, Json(p->number).dump());
    }
    // Every kind but Float is compared by its flag, and only with a boolean: 1 does not stand for
    // true.
    bool ok = want.is_boolean() && p->flag == want.get<bool>();
    run.expectation(ok, what, p->flag ? "true" : "false");
}

void stepExpectClip(ScenarioRun& run, const Json& step) {
    std::string path = str(step, "expect_clip");
    if (!step.contains("equals") || !step["equals"].is_string()) throw StepError("\"equals\" must be a clip name");
    std::string want = step["equals"].get<std::string>();
    std::string what = path + " last clip equals " + Json(want).dump();
    SceneObject* o = findObject(run, path);
    if (!o) return run.expectation(false, what, "no object at that path");
    auto* player = o->get<engine::ClipPlayer>();
    if (!player) return run.expectation(false, what, "the object has no ClipPlayer");
    // The name last played is compared, whether or not that clip is still running.
    run.expectation(player->lastPlayed() == want, what, Json(player->lastPlayed()).dump());
}

void stepRemove(ScenarioRun& run, const Json& step) {
    // needObject skips objects already waiting for removal, so one object cannot be removed twice.
    run.world().remove(&needObject(run, str(step, "remove")));
}

void stepExpectCount(ScenarioRun& run, const Json& step) {
    const Json& by = step["expect_count"];
    static const std::vector<std::string> ways = {"tag", "name", "component"};
    // The size is tested before begin() is read, so an empty object is refused without touching an
    // entry.
    if (!by.is_object() || by.size() != 1 || !by.begin().value().is_string() ||
        std::find(ways.begin(), ways.end(), by.begin().key()) == ways.end())
        throw StepError("\"expect_count\" takes one of {\"tag\": T}, {\"name\": N}, {\"component\": TYPE}");
    std::string way = by.begin().key(), value = by.begin().value().get<std::string>();
    // An unknown type is an error before anything is counted. info is null for the other two ways,
    // and the walk uses it only for "component".
    const engine::TypeInfo* info = way == "component" ? &needType(value) : nullptr;
    bool activeOnly = false;
    if (step.contains("active")) {
        if (!step["active"].is_boolean()) throw StepError("\"active\" must be true or false");
        // "active": false means the same as leaving it out: all objects are counted, not just the
        // inactive ones.
        activeOnly = step["active"].get<bool>();
    }
    Wanted w = wanted(step);
    // wanted has already checked the numbers of "between", "less" and "greater", so this catches
    // an "equals" with, say, a string.
    if (!w.value.is_number() && w.relation != Relation::Between)
        throw StepError("a count is compared with a number, got " + w.value.dump());
    size_t count = 0;
    // A std::function, because the walk has to call itself by name for the children.
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        // Returning here leaves out the whole subtree of an object waiting for removal, not just
        // the object.
        if (o.isRemovalPending()) return;
        bool counts = way == "tag"    ? o.tag() == value
                      : way == "name" ? o.name() == value
                                      : findComponent(o, *info) != nullptr;
        // An object that does not count is still walked through, so matching children below it are
        // found.
        if (counts && (!activeOnly || o.activeInScene())) ++count;
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (auto& r : run.world().roots()) walk(*r);
    std::string what =
        std::string(activeOnly ? "active " : "") + "objects with " + way + " '" + value + "' count " + w.text;
    run.expectation(holds(run, Json(count), w, "", Compare::Plain), what, std::to_string(count));
}

// Runs frames until the inner expectation holds, at most for the given game seconds; only the
// outcome is printed, with the last reading when it never held.
void stepUntil(ScenarioRun& run, const Json& step) {
    const Json& inner = step["until"];
    const Json& limit = step["within"];
    if (!limit.is_number() || limit.get<double>() <= 0 || limit.get<double>() > 1e5)
        throw StepError("\"within\" must be a number of seconds above 0");
    // The inner step is checked once, before any frame runs; the kind returned is then a key of
    // the map, as at() below requires.
    std::string kind = checkStep(inner, "until");
    const StepKind& k = scenarioSteps().at(kind);
    engine::World& w = run.world();
    double start = w.time().time, end = start + limit.get<double>();
    long frames = 0;
    bool held = false;
    // The expectation is asked before the first frame and again after each one, the last included,
    // so a condition that already holds costs no frame.
    for (;;) {
        // Cleared each round, so the outcome printed at the end comes from the latest reading.
        run.probe = ScenarioRun::Probe{};
        run.probing = true;
        try {
            k.run(run, inner);
        } catch (...) {
            // Must be reset before the error leaves, or later expectations would be noted in probe
            // and neither printed nor counted.
            run.probing = false;
            throw;
        }
        // Has to be off before the final expectation call below, which is the one that prints and
        // counts.
        run.probing = false;
        held = run.probe.ok;
        // At a time scale of 0 game time stands still: then frames of real time count.
        bool over = w.timeScale() > 0 ? w.time().time >= end - 1e-9
                                      : frames >= long(std::ceil(limit.get<double>() * 60.0));
        // With "within" 2 and time standing still, the limit is reached at 120 frames. frames
        // counts every frame since the start, also those run before the game paused.
        if (held || over || frames > 100000000) break;
        run.session.runFrames(1);
        ++frames;
    }
    char took[64];
    // Measured in game time, so it shows 0.00 s for a wait spent entirely at a time scale of 0.
    std::snprintf(took, sizeof took, " (after %.2f s)", w.time().time - start);
    // The inner expectation supplies both texts through probe; the time taken is added on success,
    // the limit on failure.
    run.expectation(held, run.probe.what + (held ? took : " within " + limit.dump() + " s"), run.probe.got);
}

}  // namespace

// Each entry lists the required keys, the optional keys and the handler. Handlers read required
// keys such as "value" and "within" without testing for them, so a key moved to the optional list
// needs a test of its own. "near" is not listed for expect_count, although wanted could read it.
std::map<std::string, StepKind>& scenarioSteps() {
    // Built on the first call, so another source file can add kinds during its own static
    // initialisation without depending on the order of files.
    static std::map<std::string, StepKind> steps = {
        {"prefs", {{}, {}, stepPrefs}},
        {"load", {{}, {}, stepLoad}},
        {"frames", {{}, {}, stepFrames}},
        {"seconds", {{}, {}, stepSeconds}},
        {"call", {{"op"}, {"component", "arg"}, stepCall}},
        {"set", {{"component", "field", "value"}, {}, stepSet}},
        {"expect", {{"component", "field"}, {"equals", "near", "tol", "less", "greater", "between"}, stepExpect}},
        {"expect_pref", {{}, {"equals", "tol", "missing"}, stepExpectPref}},
        {"expect_count", {{}, {"active", "equals", "less", "greater", "between"}, stepExpectCount}},
        {"remove", {{}, {}, stepRemove}},
        {"until", {{"within"}, {}, stepUntil}},
        {"expect_active", {{"equals"}, {}, stepExpectActive}},
        {"expect_exists", {{"equals"}, {}, stepExpectExists}},
        {"expect_param", {{"param", "equals"}, {"tol"}, stepExpectParam}},
        {"expect_clip", {{"equals"}, {}, stepExpectClip}},
    };
    // Callers get the map itself, not a copy, so a kind added through this reference is seen by
    // every later lookup.
    return steps;
}
