/*
 * Converts control calls to and from Json and runs them. Reading is strict and throws DataError
 * for a malformed call, while running is lenient: a problem is printed to stderr and the next call
 * goes ahead.
 */
#include "platform/ui/UiCall.h"

#include <algorithm>
#include <cstdio>

namespace engine {

Json FieldCodec<UiCall>::write(const UiCall& c) {
    // An empty component and a null arg are left out; read gives the same defaults when the keys
    // are missing.
    Json j{{"target", writeRef(c.target.get())}, {"op", c.op}};
    if (!c.component.empty()) j["component"] = c.component;
    if (!c.arg.is_null()) j["arg"] = c.arg;
    return j;
}

void FieldCodec<UiCall>::read(UiCall& c, const Json& j, const RefResolver& r) {
    if (!j.is_object()) throw DataError("expected a call {\"target\", \"component\", \"op\", \"arg\"}, got " + jsonKind(j));
    static const std::vector<std::string> keys = {"target", "component", "op", "arg"};
    for (auto& [k, v] : j.items())
        if (std::find(keys.begin(), keys.end(), k) == keys.end())
            throw DataError("call: unknown field '" + k + "'" + didYouMean(k, keys));
    // Filled aside and moved into c at the end, so a failed check leaves the caller's call
    // unchanged.
    UiCall out;
    if (!j.contains("target")) throw DataError("call: \"target\" must reference an object");
    FieldCodec<Ref<SceneObject>>::read(out.target, j["target"], r);
    // The key may be present and still resolve to no object, so the result needs its own check.
    if (!out.target) throw DataError("call: \"target\" must reference an object");
    if (!j.contains("op") || !j["op"].is_string() || j["op"].get<std::string>().empty())
        throw DataError("call: \"op\" must name an operation");
    out.op = j["op"].get<std::string>();
    if (j.contains("arg")) out.arg = j["arg"];
    if (j.contains("component")) {
        if (!j["component"].is_string()) throw DataError("call: \"component\" must be a type name");
        out.component = j["component"].get<std::string>();
        const TypeInfo* t = Registry::instance().find(out.component);
        if (!t) {
            std::vector<std::string> names;
            for (auto* x : Registry::instance().all()) names.push_back(x->name);
            throw DataError("call: unknown component type '" + out.component + "'" + didYouMean(out.component, names));
        }
        // The operation can be checked here just when a component type is named. Without one, a
        // wrong name shows up in invoke, when callOnObject returns 0.
        if (!t->op(out.op)) {
            std::vector<std::string> names;
            for (auto& o : t->ops) names.push_back(o.name);
            throw DataError("call: " + out.component + " has no operation '" + out.op + "'" + didYouMean(out.op, names));
        }
    }
    c = std::move(out);
}

void UiCall::invoke(World& world, const std::string& from) const {
    SceneObject* o = target.get();
    std::string problem;
    // An exception from the operation becomes a printed problem, so it stops neither the control
    // nor the remaining calls of invokeAll.
    try {
        if (!o) {
            problem = "its target has been removed";
        } else if (component.empty()) {
            if (callOnObject(*o, op, arg, WorldRefs(world)) == 0)
                problem = "no component of '" + o->path() + "' has the operation '" + op + "'";
        } else {
            Component* found = componentOfType(*o, component);
            if (!found)
                problem = "'" + o->path() + "' has no " + component;
            else
                callOperation(*found, op, arg, WorldRefs(world));
        }
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (!problem.empty()) std::fprintf(stderr, "%s: call of %s: %s\n", from.c_str(), op.c_str(), problem.c_str());
}

void invokeAll(const std::vector<UiCall>& calls, World& world, const std::string& from) {
    // The copy also keeps the call being run alive if the original list is cleared.
    auto copy = calls;  // a call may change the control's own list
    for (const auto& c : copy) c.invoke(world, from);
}

}  // namespace engine
