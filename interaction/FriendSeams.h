#pragma once
// Calls from the interaction into components of the friend and of the menus (the friend's
// controllers, the controls fader, the friend's navigation agent). They go through the component
// registry by type and operation name, so this folder does not compile against those folders; a
// missing component or operation makes the call do nothing, as the game's failures are silent.
#include "platform/core/Component.h"

#include <string_view>

namespace seams {

// The first component of the object whose registered type name is typeName, or null.
engine::Component* componentNamed(const engine::SceneObject& object, std::string_view typeName);
// Calls a registered operation without arguments; false when the component or operation is missing.
bool call(engine::Component* component, std::string_view operation);

// The controls fader (UIElementsFade) on the canvas object.
inline engine::Component* controlsFader(const engine::SceneObject& canvas) { return componentNamed(canvas, "UIElementsFade"); }
// EnemyAIController.Kick() on the friend: knocks him over.
void friendKick(engine::SceneObject* enemy);
// Enables or disables the friend's navigation agent (he stops where he is, or walks on).
void setFriendAgentEnabled(engine::SceneObject* friendObject, bool enabled);

}  // namespace seams
