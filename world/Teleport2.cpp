/*
 * Moves the player to a randomly drawn point once a fade has had time to play. onTriggerEnter
 * freezes the player and schedules Teleport, which draws, moves and unfreezes.
 */
#include "world/Teleport2.h"

#include "world/PlayerBody.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"

using namespace engine;

void Teleport2::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    player_body::setControls(player.get(), false, false);
    if (animator) animator->setTrigger("fade");
    invoke(&Teleport2::Teleport, kFadeSeconds);
}

void Teleport2::Teleport() {
    // The draw depends on kPoints and not on the list's length, so listing more points does not
    // widen the choice.
    const size_t drawn = size_t(world().random().range(0, kPoints));
    // A scene that lists fewer points leaves the player where they are on a draw of a missing one.
    if (player && drawn < transforms.size() && transforms[drawn])
        player->transform().setPosition(transforms[drawn]->transform().position());
    // Runs even when no move was made, so the player is not left frozen.
    player_body::setControls(player.get(), true, false);
}

void Teleport2::reflect(TypeBuilder<Teleport2>& t) {
    t.field("animator", &Teleport2::animator);
    t.field("transforms", &Teleport2::transforms);
    t.field("player", &Teleport2::player);
    t.op("Teleport", &Teleport2::Teleport);
}

REGISTER_COMPONENT(Teleport2)
