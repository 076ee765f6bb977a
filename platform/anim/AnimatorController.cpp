/*
 * Builds a controller from JSON and checks it as it goes. Parameters are read first, then states,
 * the default state and transitions, because each later part looks up names declared before it.
 * State names become indices, while conditions keep the parameter's name and are checked against
 * its declared kind. Clips come from the shared cache behind AnimationClip::load or are written in
 * place in a state. The result is what Animator runs, and it indexes the states without checking
 * again.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

namespace engine {

namespace {

void checkKeys(const Json& j, std::initializer_list<const char*> allowed, const std::string& where) {
    checkKnownKeys(j, std::vector<std::string>(allowed.begin(), allowed.end()), where + ": ");
}

// A missing key, a value of another type and "" all end in the same message. Refusing empty names
// also keeps "" free for Animator::currentState to mean that no state is running.
std::string stringField(const Json& j, const char* key, const std::string& where) {
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
        throw DataError(where + ": \"" + key + "\" must be a non-empty string");
    return j[key].get<std::string>();
}

struct ModeName {
    AnimatorController::Mode mode;
    const char* name;
};
// Rows must follow the order of Mode: parsing searches them by name, but the message about a mode
// that does not fit picks its row with int(cond.mode).
constexpr ModeName kModes[] = {{AnimatorController::Mode::If, "if"},          {AnimatorController::Mode::IfNot, "ifNot"},
                               {AnimatorController::Mode::Greater, "greater"}, {AnimatorController::Mode::Less, "less"},
                               {AnimatorController::Mode::Equals, "equals"},   {AnimatorController::Mode::NotEqual, "notEqual"}};

}  // namespace

// Returns the first match, or -1. fromJson also calls it on the half-built list, to refuse a state
// whose name is already there.
int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

// The pointer leads into the parameters vector and holds until that changes. fromJson keeps one
// only while reading conditions, when the list is complete.
const AnimatorController::Parameter* AnimatorController::parameter(std::string_view name) const {
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const Json& j, const std::string& where,
                                                                 const std::string& contentRoot) {
    if (!j.is_object()) throw DataError(where + ": a controller is an object {\"parameters\", \"states\", \"transitions\"}");
    checkKeys(j, {"parameters", "states", "defaultState", "transitions"}, where);
    // Filled step by step and returned only at the end; a throw on the way discards it, so callers
    // get a whole controller or none.
    auto c = std::make_shared<AnimatorController>();

    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) throw DataError(where + ": \"parameters\" must be a list");
        for (size_t i = 0; i < j["parameters"].size(); ++i) {
            const Json& p = j["parameters"][i];
            std::string pw = where + ": parameter " + std::to_string(i);
            if (!p.is_object()) throw DataError(pw + ": expected {\"name\", \"type\", \"default\"}");
            checkKeys(p, {"name", "type", "default"}, pw);
            Parameter param;
            param.name = stringField(p, "name", pw);
            std::string type = stringField(p, "type", pw);
            // Looked up before the new parameter is added, so it cannot find itself.
            if (c->parameter(param.name)) throw DataError(pw + ": parameter " + quotedName(param.name) + " is declared twice");
            if (type == "bool") {
                param.kind = AnimatorParamKind::Bool;
                if (p.contains("default")) {
                    if (!p["default"].is_boolean()) throw DataError(pw + ": a bool's \"default\" must be true or false");
                    param.flag = p["default"].get<bool>();
                }
            } else if (type == "float") {
                param.kind = AnimatorParamKind::Float;
                if (p.contains("default")) {
                    if (!p["default"].is_number()) throw DataError(pw + ": a float's \"default\" must be a number");
                    param.number = p["default"].get<float>();
                }
            } else if (type == "trigger") {
                param.kind = AnimatorParamKind::Trigger;
                // A trigger starts unset, and Animator::adoptParameters copies a flag only for
                // bools, so a default would have no effect.
                if (p.contains("default")) throw DataError(pw + ": a trigger has no default");
            } else {
                throw DataError(pw + ": \"type\" must be \"bool\", \"float\" or \"trigger\", got " + quotedName(type));
            }
            c->parameters.push_back(std::move(param));
        }
    }

    // At least one state is required because Animator::setController enters the default state
    // straight away.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        throw DataError(where + ": \"states\" must be a non-empty list");
    for (size_t i = 0; i < j["states"].size(); ++i) {
        const Json& s = j["states"][i];
        std::string sw = where + ": state " + std::to_string(i);
        if (!s.is_object()) throw DataError(sw + ": expected {\"name\", \"clip\", \"loop\", \"speed\"}");
        checkKeys(s, {"name", "clip", "loop", "speed"}, sw);
        State st;
        st.name = stringField(s, "name", sw);
        // From here on messages name the state instead of giving its position in the list.
        sw = where + ": state " + quotedName(st.name);
        if (c->stateIndex(st.name) >= 0) throw DataError(sw + ": declared twice");
        // A null clip counts as none: the state has nothing to play and keeps State's own loop
        // setting unless the file gives one.
        if (s.contains("clip") && !s["clip"].is_null()) {
            const Json& clip = s["clip"];
            // A clip is a path, {"asset": path} or an object written in place. The asset form must
            // have that single key; with further keys the object is read as a clip, whose list of
            // known keys has no "asset".
            try {
                if (clip.is_string())
                    st.clip = AnimationClip::load(contentRoot, clip.get<std::string>());
                else if (clip.is_object() && clip.contains("asset") && clip["asset"].is_string() && clip.size() == 1)
                    st.clip = AnimationClip::load(contentRoot, clip["asset"].get<std::string>());
                else if (clip.is_object()) {
                    auto inl = AnimationClip::fromJson(clip, sw + ": clip");
                    // A clip written in place has no file, so it borrows the state's name and gets
                    // a path such as "hero.controller#Run". AnimationSystem::fire builds its
                    // report key from that path, which keeps the problems of different states
                    // apart.
                    if (inl->name.empty()) inl->name = st.name;
                    inl->path = where + "#" + st.name;
                    st.clip = inl;
                } else
                    throw DataError("expected a clip path, {\"asset\": path} or a clip written in place");
            } catch (const DataError& e) {
                throw DataError(sw + ": clip: " + e.what());
            }
            // The clip's own setting is only the starting value. It must be copied before "loop"
            // is read below, so that a state can play a looping clip once, or the reverse.
            st.loop = st.clip->loop;
        }
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean()) throw DataError(sw + ": \"loop\" must be true or false");
            st.loop = s["loop"].get<bool>();
        }
        if (s.contains("speed")) {
            // Negative speeds are refused, but 0 is allowed: it holds the state's clip still, and
            // Animator::update then treats exit times still ahead as out of reach.
            if (!s["speed"].is_number() || s["speed"].get<float>() < 0)
                throw DataError(sw + ": \"speed\" must be a number, 0 or more");
            st.speed = s["speed"].get<float>();
        }
        c->states.push_back(std::move(st));
    }

    if (j.contains("defaultState")) {
        if (!j["defaultState"].is_string()) throw DataError(where + ": \"defaultState\" must name a state");
        std::string name = j["defaultState"].get<std::string>();
        // May be -1 for a moment; the throw below then discards the controller, so an unknown name
        // never reaches Animator.
        c->defaultState = c->stateIndex(name);
        if (c->defaultState < 0) {
            std::vector<std::string> known;
            for (auto& s : c->states) known.push_back(s.name);
            throw DataError(where + ": \"defaultState\": no state " + quotedName(name) + didYouMean(name, known));
        }
    }

    // Turns a state name into an index for both ends of a transition. "any" is special only where
    // allowAny is set, that is for "from", and there it wins even over a state of that name; as
    // "to" it is looked up like any other name.
    auto stateRef = [&](const Json& t, const char* key, const std::string& tw, bool allowAny) {
        std::string name = stringField(t, key, tw);
        if (allowAny && name == "any") return kAnyState;
        int i = c->stateIndex(name);
        if (i < 0) {
            std::vector<std::string> known;
            for (auto& s : c->states) known.push_back(s.name);
            throw DataError(tw + ": \"" + key + "\": no state " + quotedName(name) + didYouMean(name, known));
        }
        return i;
    };
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) throw DataError(where + ": \"transitions\" must be a list");
        // Sorted into two lists so that transitions from any state come first, each list keeping
        // its file order. Idle to Run, any to Hit, Run to Idle becomes any to Hit, Idle to Run,
        // Run to Idle. Animator takes the first that is ready, so this order is their priority.
        std::vector<Transition> any, rest;
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            const Json& t = j["transitions"][i];
            std::string tw = where + ": transition " + std::to_string(i);
            if (!t.is_object()) throw DataError(tw + ": expected {\"from\", \"to\", \"conditions\", \"exitTime\"}");
            checkKeys(t, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"}, tw);
            Transition tr;
            tr.from = stateRef(t, "from", tw, true);
            tr.to = stateRef(t, "to", tw, false);
            if (t.contains("exitTime") && !t["exitTime"].is_null()) {
                if (!t["exitTime"].is_number() || t["exitTime"].get<float>() < 0)
                    throw DataError(tw + ": \"exitTime\" must be a number of passes of the clip, 0 or more");
                // A flag of its own is needed because 0 is a valid exit time: it is reached as
                // soon as the state is entered. A null in the file counts as no exit time.
                tr.hasExitTime = true;
                tr.exitTime = t["exitTime"].get<float>();
            }
            if (t.contains("canTransitionToSelf")) {
                if (!t["canTransitionToSelf"].is_boolean()) throw DataError(tw + ": \"canTransitionToSelf\" must be true or false");
                tr.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
            }
            if (t.contains("conditions")) {
                if (!t["conditions"].is_array()) throw DataError(tw + ": \"conditions\" must be a list");
                for (size_t k = 0; k < t["conditions"].size(); ++k) {
                    const Json& cj = t["conditions"][k];
                    std::string cw = tw + ": condition " + std::to_string(k);
                    if (!cj.is_object()) throw DataError(cw + ": expected {\"param\", \"mode\", \"value\"}");
                    checkKeys(cj, {"param", "mode", "value"}, cw);
                    Condition cond;
                    cond.param = stringField(cj, "param", cw);
                    // Looked up for its kind, which decides the modes and the value allowed below.
                    // The condition itself stores only the name, which Animator looks up in its
                    // own parameters.
                    const Parameter* p = c->parameter(cond.param);
                    if (!p) {
                        std::vector<std::string> known;
                        for (auto& x : c->parameters) known.push_back(x.name);
                        throw DataError(cw + ": no parameter " + quotedName(cond.param) + didYouMean(cond.param, known));
                    }
                    if (cj.contains("mode")) {
                        // A mode that is not a string is turned into text, so that it matches no
                        // row and ends in the same message as a misspelt one.
                        std::string m = cj["mode"].is_string() ? cj["mode"].get<std::string>() : excerpt(cj["mode"]);
                        bool found = false;
                        for (auto& mn : kModes)
                            if (m == mn.name) {
                                cond.mode = mn.mode;
                                found = true;
                            }
                        if (!found)
                            throw DataError(cw + ": \"mode\" must be one of if, ifNot, greater, less, equals, notEqual");
                    } else if (p->kind == AnimatorParamKind::Float) {
                        // Only floats must spell out a mode. A bool or trigger without one keeps
                        // the mode that Condition starts with, which still has to pass the checks
                        // below.
                        throw DataError(cw + ": a float condition needs a \"mode\" (greater, less, equals or notEqual)");
                    }
                    bool floatMode = cond.mode != Mode::If && cond.mode != Mode::IfNot;
                    // Both sides must agree. "greater" on a bool gives true against false and is
                    // refused; "if" on a float gives false against true and is refused too.
                    if (floatMode != (p->kind == AnimatorParamKind::Float))
                        throw DataError(cw + ": mode '" + std::string(kModes[int(cond.mode)].name) +
                                        "' does not fit the parameter " + quotedName(cond.param) +
                                        (floatMode ? " (not a float)" : " (a float: use greater, less, equals or notEqual)"));
                    // Animator::conditionsHold accepts IfNot for bools alone, so this condition
                    // could never hold.
                    if (p->kind == AnimatorParamKind::Trigger && cond.mode == Mode::IfNot)
                        throw DataError(cw + ": a trigger can only be tested with \"if\"");
                    // A comparison needs its number. A value on a bool or trigger condition is
                    // refused rather than ignored, since nothing would read it.
                    if (floatMode) {
                        if (!cj.contains("value") || !cj["value"].is_number())
                            throw DataError(cw + ": \"value\" must be a number");
                        cond.value = cj["value"].get<float>();
                    } else if (cj.contains("value")) {
                        throw DataError(cw + ": \"value\" is only for float conditions");
                    }
                    tr.conditions.push_back(std::move(cond));
                }
            }
            // With neither, the transition would be ready at every test and its state would be
            // left as soon as it was entered.
            if (!tr.hasExitTime && tr.conditions.empty())
                throw DataError(tw + ": a transition needs conditions, an \"exitTime\" or both");
            (tr.from == kAnyState ? any : rest).push_back(std::move(tr));
        }
        c->transitions = std::move(any);
        // Appended after the any-state transitions, which must stay in front.
        c->transitions.insert(c->transitions.end(), rest.begin(), rest.end());
    }
    return c;
}

namespace {
// Registers the loader as a side effect of initialising the constant. The content path names the
// file in messages, and the root cut from the file path is where the states' clips are found. path
// is set afterwards because fromJson does not fill it in. Each call builds a new controller,
// though clips loaded by path are still shared.
const bool controllerKindRegistered = [] {
    registerAssetKind(AnimatorController::kKind, [](const std::string& contentPath, const std::string& filePath) {
        auto c = AnimatorController::fromJson(readJsonFile(filePath, contentPath), contentPath,
                                              contentRootOf(contentPath, filePath));
        c->path = contentPath;
        return std::static_pointer_cast<Asset>(c);
    });
    return true;
}();
}  // namespace

}  // namespace engine
