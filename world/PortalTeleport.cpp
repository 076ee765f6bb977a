/*
 * Runs one use of the portal as a chain of delayed calls: onTriggerEnter freezes the player and
 * schedules ParSysPlay2, which schedules Teleport, which moves the player and gives the controls
 * back. isOn carries the choice of exit from one use to the next. The friend is only stopped by
 * this chain; letting him go is left to separate operations.
 */
#include "world/PortalTeleport.h"

#include "game/Language.h"
#include "world/PlayerBody.h"

#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"
#include "player/PlayerController.h"

using namespace engine;

namespace {

// English, Russian, Polish, Indonesian, Ukrainian and Spanish: the entries are filled by position,
// so their order matters.
const lang::Texts<const char*> kCaption = {
    "Teleport to destination",
    "Телепорт к месту назначения",
    "Teleportuj się do miejsca przeznaczenia",
    "Teleportasi ke tujuan",
    "Телепорт до місця призначення",
    "Teletransportarse al destino",
};

void play(const Ref<ParticleEffect>& effect) {
    if (effect) effect->play();
}
void stop(const Ref<ParticleEffect>& effect) {
    if (effect) effect->stop();
}

}  // namespace

const char* PortalTeleport::caption(const std::string& code) {
    const char* const* text = lang::choose(code, kCaption);
    return text ? *text : nullptr;
}

void PortalTeleport::onCreate() {
    // Read from the store once, so a later change of the stored language does not reach this
    // portal by itself.
    language = prefs(world()).getString(prefs_keys::Language);
    play(portal);
    stop(fireS);
    stop(lightCircle);
}

void PortalTeleport::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (auto* agent = friend_ ? friend_->get<NavAgent>() : nullptr) agent->setEnabled(false);
    player_body::setControls(player.get(), false, false);
    play(lightCircle);
    invoke(&PortalTeleport::ParSysPlay2, kLightSeconds);
}

void PortalTeleport::ParSysPlay2() {
    if (animator) animator->play("fade");
    // With no text for the language, the label keeps what it shows.
    if (const char* text = caption(language); text && txt) txt->setText(text);
    play(fireS);
    invoke(&PortalTeleport::Teleport, kFireSeconds);
}

void PortalTeleport::Teleport() {
    // The exit follows the value from before the flip. From the default false, the first use leads
    // to plPoint2 and leaves isOn true; the second leads to plPoint and leaves it false.
    const bool toFirst = isOn;
    isOn = !isOn;
    play(portal);
    stop(fireS);
    stop(lightCircle);
    if (auto* pc = player ? player->get<PlayerController>() : nullptr) pc->setEnabled(true);
    const Ref<SceneObject>& exit = toFirst ? plPoint : plPoint2;
    if (player && exit) player->transform().setPosition(exit->transform().position());
    // Switched on after the position is written, so the character collider is still off during the
    // move.
    if (auto* mover = player ? player_body::characterCollider(*player) : nullptr) mover->setEnabled(true);
}

void PortalTeleport::releaseFriendAt(const Ref<SceneObject>& point) {
    if (!friend_) return;
    if (point) friend_->transform().setPosition(point->transform().position());
    // The agent starts after the move, so it navigates from the exit. Without a point the friend
    // is released where he stands.
    if (auto* agent = friend_->get<NavAgent>()) agent->setEnabled(true);
}

// Neither operation reads or changes isOn. The names match its value after the flip: it is false
// once the player has been sent to plPoint and true after plPoint2.
void PortalTeleport::IsOnFALSE() { releaseFriendAt(plPoint); }
void PortalTeleport::IsOnTRUE() { releaseFriendAt(plPoint2); }

void PortalTeleport::reflect(TypeBuilder<PortalTeleport>& t) {
    t.field("player", &PortalTeleport::player);
    t.field("friend", &PortalTeleport::friend_);
    t.field("plPoint", &PortalTeleport::plPoint);
    t.field("plPoint2", &PortalTeleport::plPoint2);
    t.field("isOn", &PortalTeleport::isOn);
    t.field("fireS", &PortalTeleport::fireS);
    t.field("lightCircle", &PortalTeleport::lightCircle);
    t.field("portal", &PortalTeleport::portal);
    t.field("animator", &PortalTeleport::animator);
    t.field("txt", &PortalTeleport::txt);
    t.field("language", &PortalTeleport::language);
    t.op("ParSysPlay2", &PortalTeleport::ParSysPlay2);
    t.op("Teleport", &PortalTeleport::Teleport);
    t.op("IsOnFALSE", &PortalTeleport::IsOnFALSE);
    t.op("IsOnTRUE", &PortalTeleport::IsOnTRUE);
}

REGISTER_COMPONENT(PortalTeleport)
