#pragma once
// Calls from the interaction into the final confrontation's friend (the final potion). They go
// through the component registry by type and operation name, so this folder does not compile
// against a controller that is not there yet; a missing component or operation makes the call do
// nothing, as the game's failures are silent. The push calls the friend's controller directly.
#include "platform/core/Component.h"

#include <string_view>

namespace seams {

// The first component of the object whose registered type name is typeName, or null.
engine::Component* componentNamed(const engine::SceneObject& object, std::string_view typeName);
// Calls a registered operation without arguments; false when the component or operation is missing.
bool call(engine::Component* component, std::string_view operation);

}  // namespace seams
