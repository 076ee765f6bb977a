// The kinds of scenario step. Each names its keys; the runner refuses any other.
#include "app/Scenario.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/scene/SceneLoader.h"

#include <cmath>

using engine::Json;
using engine::SceneObject;

namespace {

// --- addressing ---------------------------------------------------------------------------------

const std::vector<std::string> kTransformFields = {"position", "localPosition", "eulerAngles", "localEulerAngles",
                                                   "localScale"};
const std::vector<std::string> kObjectFields = {"active", "activeInScene", "tag", "name", "layer"};

std::string str(const Json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_string()) throw StepError(std::string("\"") + key + "\" must be a string");
    return j[key].get<std::string>();
}

SceneObject* findObject(ScenarioRun& run, const std::string& path) {
    SceneObject* o = run.world().findPath(path);
    return o && !o->isRemovalPending() ? o : nullptr;
}

SceneObject& needObject(ScenarioRun& run, const std::string& path) {
    SceneObject* o = findObject(run, path);
    if (!o) throw StepError("no object at " + engine::quotedName(path));
    return *o;
}

// A registered type named by a step.
const engine::TypeInfo& needType(const std::string& type) {
    auto& registry = engine::Registry::instance();
    if (const engine::TypeInfo* t = registry.find(type)) return *t;
    std::vector<std::string> names;
    for (auto* x : registry.all()) names.push_back(x->name);
    names.push_back("Transform");
    names.push_back("Object");
    throw StepError("unknown component type " + engine::quotedName(type) + engine::didYouMean(type, names));
}

// The first component of the type on the object.
engine::Component* findComponent(const SceneObject& o, const engine::TypeInfo& t) {
    for (auto& c : o.components())
        if (engine::Registry::instance().of(*c) == &t) return c.get();
    return nullptr;
}

const engine::FieldInfo& needField(const engine::TypeInfo& t, const std::string& field) {
    if (const engine::FieldInfo* f = t.field(field)) return *f;
    std::vector<std::string> names;
    for (auto& f : t.fields) names.push_back(f.name);
    throw StepError(t.name + " has no field " + engine::quotedName(field) + engine::didYouMean(field, names));
}

void checkPseudoField(const std::string& type, const std::string& field) {
    const auto& names = type == "Transform" ? kTransformFields : kObjectFields;
    if (std::find(names.begin(), names.end(), field) == names.end())
        throw StepError(type + " has no field " + engine::quotedName(field) + engine::didYouMean(field, names));
}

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

void writePseudo(SceneObject& o, const std::string& type, const std::string& field, const Json& value) {
    checkPseudoField(type, field);
    engine::ContentRefs refs(o.world());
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
    if (field == "activeInScene") throw StepError("Object.activeInScene can only be read; set Object.active");
    if (field == "active") {
        bool b = false;
        engine::FieldCodec<bool>::read(b, value, refs);
        o.setActive(b);
    } else if (field == "tag" || field == "name") {
        std::string s;
        engine::FieldCodec<std::string>::read(s, value, refs);
        if (field == "tag") o.setTag(s);
        else if (s.empty()) throw StepError("an object's name cannot be empty");
        else o.setName(s);
    } else if (value.is_string()) {
        o.setLayer(engine::layerNumber(value.get<std::string>()));
    } else {
        int layer = 0;
        engine::FieldCodec<int>::read(layer, value, refs);
        if (layer < 0 || layer > 31) throw StepError("layer " + engine::excerpt(value) + " is not a layer (0 to 31)");
        o.setLayer(layer);
    }
}

// --- comparing ----------------------------------------------------------------------------------

enum class Compare { Plain, Angles };

bool numbersEqual(double a, double b, double tol, Compare how) {
    if (how == Compare::Angles) {
        double d = std::fmod(std::fabs(a - b), 360.0);
        d = std::min(d, 360.0 - d);
        return d <= std::max(tol, 1e-3);
    }
    if (tol > 0) return std::fabs(a - b) <= tol;
    // Fields are 32-bit floats: compare what the field can hold.
    return float(a) == float(b);
}

bool valuesEqual(ScenarioRun& run, const Json& got, const Json& want, const std::string& type, double tol, Compare how) {
    if (got.is_number() && want.is_number()) return numbersEqual(got.get<double>(), want.get<double>(), tol, how);
    if (got.is_array() && want.is_array()) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (!valuesEqual(run, got[i], want[i], "", tol, how)) return false;
        return true;
    }
    if (type == "color" && got.is_string()) {
        engine::Color a, b;
        engine::ContentRefs refs(run.world());
        try {
            engine::FieldCodec<engine::Color>::read(a, got, refs);
            engine::FieldCodec<engine::Color>::read(b, want, refs);
        } catch (const engine::DataError&) {
            return false;
        }
        auto close = [](float x, float y) { return std::fabs(x - y) <= 1.0f / 510.0f; };
        return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
    }
    if (got.is_object() && want.is_object() && got.contains("ref") && want.contains("ref") && want["ref"].is_string()) {
        SceneObject* a = run.world().findPath(got["ref"].get<std::string>());
        SceneObject* b = run.world().findPath(want["ref"].get<std::string>());
        if (!a || a != b) return false;
        return !want.contains("component") || (got.contains("component") && got["component"] == want["component"]);
    }
    return got == want;
}

struct Wanted {
    Json value;
    double tol = 0;
    std::string text;  // "equals X" or "near X (tol T)"
};

Wanted wanted(const Json& step) {
    bool equals = step.contains("equals"), near = step.contains("near");
    if (equals == near) throw StepError("give exactly one of \"equals\" and \"near\"");
    if (step.contains("tol") && !near) throw StepError("\"tol\" goes with \"near\"");
    Wanted w;
    if (equals) {
        w.value = step["equals"];
        w.text = "equals " + w.value.dump();
        return w;
    }
    w.value = step["near"];
    bool numeric = w.value.is_number();
    if (w.value.is_array()) {
        numeric = !w.value.empty();
        for (auto& x : w.value) numeric = numeric && x.is_number();
    }
    if (!numeric) throw StepError("\"near\" needs a number or a list of numbers, got " + engine::excerpt(w.value));
    w.tol = 0.001;
    if (step.contains("tol")) {
        if (!step["tol"].is_number() || step["tol"].get<double>() < 0) throw StepError("\"tol\" must be a number, 0 or more");
        w.tol = step["tol"].get<double>();
    }
    w.text = "near " + w.value.dump() + " (tol " + Json(w.tol).dump() + ")";
    return w;
}

// --- the steps ----------------------------------------------------------------------------------

void stepPrefs(ScenarioRun& run, const Json& step) { writeScenarioPrefs(run.session.prefs(), step["prefs"]); }

void stepLoad(ScenarioRun& run, const Json& step) {
    std::string error;
    if (!run.session.loadScene(str(step, "load"), run.dir, &error)) throw StepError(error);
}

void stepFrames(ScenarioRun& run, const Json& step) {
    const Json& n = step["frames"];
    if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > 10000000)
        throw StepError("\"frames\" must be a whole number of frames, 0 or more");
    runHeadless(run.world(), int(n.get<long long>()));
}

void stepSeconds(ScenarioRun& run, const Json& step) {
    const Json& s = step["seconds"];
    if (!s.is_number() || s.get<double>() < 0 || s.get<double>() > 1e6)
        throw StepError("\"seconds\" must be a number of seconds, 0 or more");
    double seconds = s.get<double>();
    engine::World& w = run.world();
    // Game time; when time stands still, real time, so a paused game can still be waited on.
    if (w.timeScale() <= 0) {
        runHeadless(w, int(std::ceil(seconds * 60.0 - 1e-9)));
        return;
    }
    double end = w.time().time + seconds - 1e-9;
    for (long guard = 0; w.time().time < end && guard < 100000000; ++guard) {
        runHeadless(w, 1);
        if (w.timeScale() <= 0) break;
    }
}

void stepCall(ScenarioRun& run, const Json& step) {
    SceneObject& o = needObject(run, str(step, "call"));
    std::string op = str(step, "op");
    Json arg = step.contains("arg") ? step["arg"] : Json();
    engine::ContentRefs refs(run.world());
    try {
        if (step.contains("component")) {
            std::string type = str(step, "component");
            if (type == "Transform" || type == "Object") throw StepError(type + " has no operations");
            engine::Component* c = findComponent(o, needType(type));
            if (!c) throw StepError("object " + engine::quotedName(o.path()) + " has no " + type);
            engine::callOperation(*c, op, arg, refs);
        } else if (engine::callOnObject(o, op, arg, refs) == 0) {
            throw StepError("no component of object " + engine::quotedName(o.path()) + " has an operation " + engine::quotedName(op));
        }
    } catch (const engine::DataError& e) {
        throw StepError(e.what());
    }
}

void stepSet(ScenarioRun& run, const Json& step) {
    SceneObject& o = needObject(run, str(step, "set"));
    std::string type = str(step, "component"), field = str(step, "field");
    try {
        if (type == "Transform" || type == "Object") {
            writePseudo(o, type, field, step["value"]);
            return;
        }
        const engine::TypeInfo& info = needType(type);
        const engine::FieldInfo& f = needField(info, field);
        engine::Component* c = findComponent(o, info);
        if (!c) throw StepError("object " + engine::quotedName(o.path()) + " has no " + type);
        f.set(*c, step["value"], engine::ContentRefs(run.world()));
    } catch (const engine::DataError& e) {
        throw StepError(type + "." + field + ": " + e.what());
    }
}

void stepExpect(ScenarioRun& run, const Json& step) {
    std::string path = str(step, "expect"), type = str(step, "component"), field = str(step, "field");
    Wanted w = wanted(step);
    std::string what = path + " " + type + "." + field + " " + w.text;
    // Unknown types and fields are mistakes of the scenario, found whether or not the object exists.
    const engine::TypeInfo* info = nullptr;
    const engine::FieldInfo* f = nullptr;
    if (type == "Transform" || type == "Object") {
        checkPseudoField(type, field);
    } else {
        info = &needType(type);
        f = &needField(*info, field);
    }
    SceneObject* o = findObject(run, path);
    if (!o) return run.expectation(false, what, "no object at that path");
    Json got;
    Compare how = Compare::Plain;
    if (!f) {
        got = readPseudo(*o, type, field);
        if (field == "eulerAngles" || field == "localEulerAngles") how = Compare::Angles;
    } else {
        engine::Component* c = findComponent(*o, *info);
        if (!c) return run.expectation(false, what, "the object has no " + type);
        got = f->get(*c);
    }
    run.expectation(valuesEqual(run, got, w.value, f ? f->type : "", w.tol, how), what, got.dump());
}

void stepExpectPref(ScenarioRun& run, const Json& step) {
    std::string key = str(step, "expect_pref");
    if (!step.contains("equals")) throw StepError("missing \"equals\"");
    const Json& want = step["equals"];
    engine::Prefs& store = run.session.prefs();
    std::string what = "pref '" + key + "' equals " + want.dump();
    auto it = store.values().find(key);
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
        ok = (it == store.values().end() || std::holds_alternative<std::string>(it->second)) &&
             store.getString(key) == want.get<std::string>();
    } else if (want.is_number_integer()) {
        ok = (it == store.values().end() || std::holds_alternative<int32_t>(it->second)) &&
             store.getInt(key) == want.get<long long>();
    } else if (want.is_object() && want.size() == 1 && want.contains("float") && want["float"].is_number()) {
        double tol = step.contains("tol") && step["tol"].is_number() ? step["tol"].get<double>() : 0;
        ok = it != store.values().end() && std::holds_alternative<float>(it->second) &&
             numbersEqual(store.getFloat(key), want["float"].get<double>(), tol, Compare::Plain);
    } else {
        throw StepError("\"equals\" must be a string, an integer or {\"float\": x}, got " + engine::excerpt(want));
    }
    run.expectation(ok, what, gotText());
}

bool wantBool(const Json& step) {
    if (!step.contains("equals") || !step["equals"].is_boolean()) throw StepError("\"equals\" must be true or false");
    return step["equals"].get<bool>();
}

void stepExpectActive(ScenarioRun& run, const Json& step) {
    std::string path = str(step, "expect_active");
    bool want = wantBool(step);
    std::string what = path + " active in the scene equals " + (want ? "true" : "false");
    SceneObject* o = findObject(run, path);
    if (!o) return run.expectation(false, what, "no object at that path");
    run.expectation(o->activeInScene() == want, what, o->activeInScene() ? "true" : "false");
}

void stepExpectExists(ScenarioRun& run, const Json& step) {
    std::string path = str(step, "expect_exists");
    bool want = wantBool(step);
    bool exists = findObject(run, path) != nullptr;
    run.expectation(exists == want, path + " exists equals " + (want ? "true" : "false"), exists ? "true" : "false");
}

void stepExpectParam(ScenarioRun& run, const Json& step) {
    std::string path = str(step, "expect_param"), name = str(step, "param");
    if (!step.contains("equals")) throw StepError("missing \"equals\"");
    const Json& want = step["equals"];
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
    run.expectation(player->lastPlayed() == want, what, Json(player->lastPlayed()).dump());
}

}  // namespace

std::map<std::string, StepKind>& scenarioSteps() {
    static std::map<std::string, StepKind> steps = {
        {"prefs", {{}, {}, stepPrefs}},
        {"load", {{}, {}, stepLoad}},
        {"frames", {{}, {}, stepFrames}},
        {"seconds", {{}, {}, stepSeconds}},
        {"call", {{"op"}, {"component", "arg"}, stepCall}},
        {"set", {{"component", "field", "value"}, {}, stepSet}},
        {"expect", {{"component", "field"}, {"equals", "near", "tol"}, stepExpect}},
        {"expect_pref", {{"equals"}, {"tol"}, stepExpectPref}},
        {"expect_active", {{"equals"}, {}, stepExpectActive}},
        {"expect_exists", {{"equals"}, {}, stepExpectExists}},
        {"expect_param", {{"param", "equals"}, {"tol"}, stepExpectParam}},
        {"expect_clip", {{"equals"}, {}, stepExpectClip}},
    };
    return steps;
}
