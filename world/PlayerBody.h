#pragma once
// What the world's passages and readers switch on the player: the body that walks and collides
// (the character collider) and the two control components. The character collider is the one the
// player's controller moves, or else the mover on the player's own object.
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterMover.h"

namespace player_body {

engine::CharacterMover* characterCollider(engine::SceneObject& player);

// The character collider and PlayerController, and the touch look too when `withLook`.
void setControls(engine::SceneObject* player, bool on, bool withLook);

}  // namespace player_body
