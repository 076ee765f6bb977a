/*
 * Finds the mover that carries the player and switches it together with the control components.
 * Each part is looked up on its own, so a player lacking one still has the others switched.
 */
#include "world/PlayerBody.h"

#include "player/CameraController.h"
#include "player/PlayerController.h"

using namespace engine;

namespace player_body {

CharacterMover* characterCollider(SceneObject& player) {
    auto* pc = player.get<PlayerController>();
    if (pc && pc->m_CharacterController) return pc->m_CharacterController.get();
    return player.get<CharacterMover>();
}

void setControls(SceneObject* player, bool on, bool withLook) {
    if (!player) return;
    if (CharacterMover* mover = characterCollider(*player)) mover->setEnabled(on);
    // Without `withLook` the look keeps the state it had.
    if (withLook)
        if (auto* look = player->get<CameraController>()) look->setEnabled(on);
    if (auto* pc = player->get<PlayerController>()) pc->setEnabled(on);
}

}  // namespace player_body
