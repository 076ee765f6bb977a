#pragma once
// A call that a control makes when it is used: a named operation, with its argument, on a
// component chosen in the scene (the target object and the component's type name). Written in a
// scene as {"target": {"ref": "Player"}, "component": "Raycast", "op": "Use", "arg": 0}; without
// "component" every component of the target that has the operation is called.
#include "platform/reflect/Registry.h"

#include <string>

namespace engine {

struct UiCall {
    Ref<SceneObject> target;
    std::string component;
    std::string op;
    Json arg;

    // Makes the call; a target that has gone or lacks the component is reported, never fatal.
    void invoke(World& world, const std::string& from) const;
};

template <>
struct FieldCodec<UiCall> {
    static std::string typeName() { return "call"; }
    static Json write(const UiCall& c);
    static void read(UiCall& c, const Json& j, const RefResolver& r);
};

// Every call of a list, in order.
void invokeAll(const std::vector<UiCall>& calls, World& world, const std::string& from);

}  // namespace engine
