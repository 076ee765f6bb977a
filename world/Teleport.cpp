/*
 * Carries the player and the friend to another area in a chain of delayed steps: onTriggerEnter
 * freezes both and schedules tel, tel starts the fade and schedules telReally, and telReally moves
 * them, restores control and schedules fadeOn. The area in force is kept in static flags of
 * EnemyAIController, so it outlives this passage's own steps. inTransition_ spans the whole chain
 * and is what the state property reports.
 */
#include "world/Teleport.h"

#include "friend/EnemyAIController.h"
#include "player/CameraController.h"
#include "world/PlayerBody.h"

#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace {

void activate(const Ref<SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}

NavAgent* agentOf(const Ref<SceneObject>& friendObject) { return friendObject ? friendObject->get<NavAgent>() : nullptr; }

}  // namespace

void Teleport::playBackground(const std::shared_ptr<const AudioClip>& clip) {
    if (!bgMusic) return;
    // The clip is replaced before play, so that it is the new area's sound that starts.
    bgMusic->clip = clip;
    bgMusic->play();
}

void Teleport::onTriggerEnter(Collider& other) {
    // canGo is static, so setting it once opens every passage.
    if (!other.object().compareTag("Player") || !canGo) return;
    inTransition_ = true;
    activate(cutScane, true);
    // Two separate tests, not an either-or. With both set, the garden's flags and sound are
    // applied first and then overwritten, ending with isGarden false and isHouse true. With
    // neither set, the area and the background stay as they were.
    if (isToGarden) {
        EnemyAIController::isGarden = true;
        EnemyAIController::isHouse = false;
        playBackground(wind);
    }
    if (isToHouse) {
        EnemyAIController::isGarden = false;
        EnemyAIController::isHouse = true;
        playBackground(bgMus);
    }
    // The new patrol point is drawn in the area now in force, before the friend is frozen.
    if (auto* ai = friend_ ? friend_->get<EnemyAIController>() : nullptr) ai->Disc();
    if (NavAgent* agent = agentOf(friend_)) agent->setEnabled(false);
    if (uiElementsFade) uiElementsFade->FadeHide();
    activate(items, false);
    player_body::setControls(player.get(), false, true);
    // The lookup yields a single object, so one passage takes away at most one mimic.
    if (SceneObject* mimic = world().findByTag("Mimic")) world().remove(mimic);
    invoke(&Teleport::tel, kSceneSeconds);
}

void Teleport::tel() {
    if (fade) fade->play("fadeCutscane");
    invoke(&Teleport::telReally, kFadeSeconds);
}

void Teleport::telReally() {
    activate(cutScane, false);
    activate(items, true);
    // The character collider is still off, so nothing in the way stops the move.
    if (player && pointToTel) player->transform().setPosition(pointToTel->transform().position());
    if (friend_ && pointToTelFriend) friend_->transform().setPosition(pointToTelFriend->transform().position());
    // Switched on after the friend has been moved, so that he navigates from the new place.
    if (NavAgent* agent = agentOf(friend_)) agent->setEnabled(true);
    if (player && pointToTel) {
        // Must come before the look is initialised below, which takes its new aim from this
        // transform.
        player->transform().setRotation(pointToTel->transform().rotation());
        // The look keeps the facing it aims at and would turn the player straight back to where
        // they faced before the passage: it aims at the new facing from here on.
        if (auto* look = player->get<CameraController>(); look && look->m_Camera)
            look->mouseLook.Init(player->transform(), look->m_Camera->transform());
    }
    // Control returns once position and facing are both final.
    player_body::setControls(player.get(), true, true);
    // Only a friend with isKicked set needs this: the "fell" bool is cleared, and noWand is set
    // first so that CheckNoWand runs with it true.
    if (auto* ai = friend_ ? friend_->get<EnemyAIController>() : nullptr; ai && ai->isKicked) {
        if (ai->_animator) ai->_animator->setBool("fell", false);
        ai->noWand = true;
        ai->CheckNoWand();
    }
    invoke(&Teleport::fadeOn, kControlsSeconds);
}

void Teleport::fadeOn() {
    // The on-screen controls return 1.5 s after the player can already walk and look, and only
    // then does the state go back to Idle.
    if (uiElementsFade) uiElementsFade->FadeOn();
    inTransition_ = false;
}

void Teleport::reflect(TypeBuilder<Teleport>& t) {
    t.field("cutScane", &Teleport::cutScane);
    t.field("pointToTel", &Teleport::pointToTel);
    t.field("pointToTelFriend", &Teleport::pointToTelFriend);
    t.field("items", &Teleport::items);
    t.field("uiElementsFade", &Teleport::uiElementsFade);
    t.field("fade", &Teleport::fade);
    t.field("player", &Teleport::player);
    t.field("friend", &Teleport::friend_);
    t.field("isToGarden", &Teleport::isToGarden);
    t.field("isToHouse", &Teleport::isToHouse);
    t.field("bgMusic", &Teleport::bgMusic);
    t.field("wind", &Teleport::wind);
    t.field("bgMus", &Teleport::bgMus);
    // A computed value, so it has no field to bind. Writing it throws, which makes data that tries
    // to set it fail loudly.
    t.property<State>(
        "state", [](const Teleport& p) { return p.state(); },
        [](Teleport&, State) { throw DataError("state is read only: it follows the passage's steps"); });
    t.op("tel", &Teleport::tel);
    t.op("telReally", &Teleport::telReally);
    t.op("fadeOn", &Teleport::fadeOn);
}

REGISTER_COMPONENT(Teleport)
