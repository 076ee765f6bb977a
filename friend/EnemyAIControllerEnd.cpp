/*
 * Runs a scripted encounter as a chain of delayed calls, trigger contacts and a distance check in
 * each frame, steered by a handful of bool flags. Creation starts the talk, whose end begins the
 * guiding; from then on onFrame() switches between walking and halting. shoot() turns guiding into
 * a hunt, which onFrame() finishes with realshoot(), and shootCam() acts only once isPlayerDead is
 * set. sleepPlayer() sets isPlayerEnd, after which contact leads to Jumpscare() and no longer to
 * shoot(). state() derives one summary value from the flags and drives nothing itself.
 */
#include "friend/EnemyAIControllerEnd.h"

#include "game/SceneRefs.h"
#include "interaction/Raycast.h"
#include "menus/UIElementsFade.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "player/RotateToObject.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

#include <glm/geometric.hpp>

using namespace engine;

using namespace scene_refs;

namespace {

// Accepts a null animator, so callers can pass the result of a component lookup straight in.
void fire(Animator* a, const char* trigger) {
    if (a) a->setTrigger(trigger);
}

}  // namespace

void EnemyAIControllerEnd::onCreate() {
    startEnd();
    for (auto& ball : magicBalls) activate(ball, false);
    activate(magicBtn, false);
}

// Also registered as an op, so it can run again after creation. Of the flags it resets only
// isPlayerLose; the others keep their values.
void EnemyAIControllerEnd::startEnd() {
    isPlayerLose = false;
    playerCam = world().findByTag("MainCamera");
    if (auto* raycast = on<Raycast>(playerCam)) {
        raycast->setEnabled(false);
        // A disabled targeting never meets an untagged surface again, so what it last gathered
        // (the healing ball of the ritual) would stay usable all the way: the use button would
        // start the ritual's fade-out again and leave the player without controls.
        raycast->clearTargets();
    }
    // Without such a canvas the field keeps the value it already had.
    if (SceneObject* canvas = world().findByName("Canvas_[dont_rename]")) uiElementsFade = canvas->get<UIElementsFade>();
    activate(dialog, true);
    invoke(&EnemyAIControllerEnd::goTolab, kTalkSeconds);
    if (animationDoorBase) animationDoorBase->play("DoorBasementOpen");
}

void EnemyAIControllerEnd::walk(bool on) {
    if (animator) animator->setBool("walk", on);
}

// The look-at point takes the friend's own height, so he turns about the vertical axis without
// tilting: a player at (3, 0, 4) and a friend at height 1 give the point (3, 1, 4).
void EnemyAIControllerEnd::faceThePlayer() {
    if (!player) return;
    const Vec3 p = player->transform().position();
    transform().lookAt({p.x, transform().position().y, p.z});
}

// Takes looking and walking away from the player and turns the camera to headFriend instead.
// CameraController goes off as RotateToObject comes on, so that the two do not both steer the
// view. Jumpscare2() reverses all three switches.
void EnemyAIControllerEnd::freezeOnFriend() {
    enable(on<CameraController>(player), false);
    if (auto* turn = on<RotateToObject>(playerCam)) {
        turn->target = headFriend;
        turn->setEnabled(true);
    }
    enable(on<PlayerController>(player), false);
}

// Hands the camera over to physics. The body must stop being kinematic before the push, because a
// kinematic body does not react to forces. The push points against the friend's forward: with
// force 50 and forward (0, 0, 1) it is (0, 0, -50), which is toward him when he faces the player.
void EnemyAIControllerEnd::dropCamera(float force) {
    PhysicsBody* body = on<PhysicsBody>(playerCam);
    if (!body) return;
    body->useGravity = true;
    body->isKinematic = false;
    body->addForce(-force * transform().forward());
}

// Runs once from the timer after the talk and then again from onFrame() on every frame he may
// walk, so each step has to bear repeating. The agent is enabled before it gets a destination,
// since goBackTolab() switches it off. During a hunt the destination is left alone, so that he
// keeps heading for the player.
void EnemyAIControllerEnd::goTolab() {
    isPlayerBet = true;
    led_ = true;
    enable(navMesh.get(), true);
    walk(true);
    activate(dialog, false);
    if (!isPlayerLose && navMesh && labPoint) navMesh->setDestination(labPoint->transform().position());
}

// Halts him and turns him to the player. isPlayerBet stays true, so onFrame() sets him walking
// again as soon as the player is back within the leash.
void EnemyAIControllerEnd::goBackTolab() {
    faceThePlayer();
    walk(false);
    enable(navMesh.get(), false);
}

void EnemyAIControllerEnd::onFrame() {
    if (!player) return;
    const float d = glm::distance(player->transform().position(), transform().position());
    // At 1.9 units a hunting friend fires, at exactly 2 he still walks. isPlayerLose is cleared
    // before realshoot(), which stops the agent only when that flag is down; isPlayerDead then
    // lets shootCam() act and shuts off the guiding below.
    if (isPlayerLose && d < kShotReach) {
        isPlayerLose = false;
        realshoot();
        isPlayerDead = true;
    }
    // The leash holds a guiding friend only. Guiding can be switched on again under a hunt (the
    // walk that the talk's end starts, a blasted door's release); read literally he would then
    // stop for good 5 units short of a frozen player, or walk off to the lab after the shot.
    if (isPlayerBet && !isPlayerDead) {
        // Without a hunt, a distance of 6 halts him and 4 lets him walk; at exactly 5 neither
        // branch runs and he goes on as he was.
        if (isPlayerLose)
            goTolab();
        else if (d > kLeash)
            goBackTolab();
        else if (d < kLeash)
            goTolab();
    }
}

// Starts the hunt, not the shot itself: that follows from onFrame() once he is near enough. The
// agent is enabled first because goBackTolab() or openDoor() may have left it off.
void EnemyAIControllerEnd::shoot() {
    isPlayerLose = true;
    isPlayerBet = false;
    enable(navMesh.get(), true);
    if (uiElementsFade) uiElementsFade->FadeHide();
    walk(true);
    // Where the player stood: he does not follow them, and they cannot move any more.
    if (navMesh && player) navMesh->setDestination(player->transform().position());
    freezeOnFriend();
}

void EnemyAIControllerEnd::realshoot() {
    faceThePlayer();
    fire(animator.get(), "shoot");
    // The op can call this without shoot() before it; in that case these two lines are what takes
    // the controls away.
    enable(on<CameraController>(player), false);
    enable(on<PlayerController>(player), false);
    if (!isPlayerLose) enable(navMesh.get(), false);
}

void EnemyAIControllerEnd::shootCam() {
    // The door blasts play the same shot and call this too; only a shot at the player drops the view.
    if (!isPlayerDead) return;
    walk(false);
    activate(blood, true);
    // The rig's animator and the turn toward headFriend go off before the drop, so that they do
    // not work against the physics that now moves the camera.
    enable(on<Animator>(playerCamChildren), false);
    enable(on<RotateToObject>(playerCam), false);
    dropCamera(kShotForce);
    invoke(&EnemyAIControllerEnd::onfadeIna, kDeadPanelDelay);
}

void EnemyAIControllerEnd::onfadeIna() { activate(deadPanel, true); }

// Leaves isPlayerDead alone, so the event of this shot does not drop the view of a living player.
// Only the agent is stopped: a caller must also clear isPlayerBet, as FriendEndOpenDoor does, or
// onFrame() would enable the agent again while the player is within the leash.
void EnemyAIControllerEnd::openDoor() {
    fire(animator.get(), "shoot");
    enable(navMesh.get(), false);
}

void EnemyAIControllerEnd::sleepPlayer() {
    if (uiElementsFade) uiElementsFade->FadeHide();
    // Ends a hunt as well as the guiding; with isPlayerLose still set, onFrame() would shoot the
    // player at close range.
    isPlayerLose = false;
    isPlayerBet = false;
    isPlayerEnd = true;
    faceThePlayer();
    walk(false);
    enable(navMesh.get(), false);
    activate(dialog2, true);
    invoke(&EnemyAIControllerEnd::sleepPlayer2, kLabTalkSeconds);
}

// The destination is read once, and the freeze keeps the player at that spot. The sequence then
// continues from the contact in onTriggerEnter().
void EnemyAIControllerEnd::sleepPlayer2() {
    walk(true);
    enable(navMesh.get(), true);
    if (navMesh && player) navMesh->setDestination(player->transform().position());
    freezeOnFriend();
}

// Contact has three outcomes: nothing once isPlayerNotTrigger is set, a hunt before sleepPlayer()
// has run, and the laying down of the gun after it.
void EnemyAIControllerEnd::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (isPlayerNotTrigger) return;
    if (!isPlayerEnd) {
        shoot();
        return;
    }
    fire(animator.get(), "walk3");
    enable(navMesh.get(), false);
    // A player who walks up to him while he still talks has met him already: his walk up to
    // them must not come afterwards, freezing them with contact ignored for good.
    cancelInvoke(&EnemyAIControllerEnd::sleepPlayer2);
    Jumpscare();
    activate(barrierPotion, true);
    reached_ = true;
}

// Gives back the targeting that startEnd() switched off. The gun in his hand disappears even if
// the prefab or the spawn point is unset, in which case none is laid down.
void EnemyAIControllerEnd::Jumpscare() {
    enable(on<Raycast>(playerCam), true);
    activate(dialog2, false);
    activate(shotgunHand, false);
    if (shotgunPrefab && spawnPoint) world().instantiate(*shotgunPrefab, spawnPoint->transform().position());
    invoke(&EnemyAIControllerEnd::Jumpscare2, kGunDownSeconds);
}

// Undoes freezeOnFriend() and brings the faded interface back. isPlayerNotTrigger goes up together
// with the release, so a player who can move again may touch him without starting the sequence
// over.
void EnemyAIControllerEnd::Jumpscare2() {
    fire(animator.get(), "walk2");
    activate(dialog3, true);
    enable(on<CameraController>(player), true);
    enable(on<RotateToObject>(playerCam), false);
    enable(on<PlayerController>(player), true);
    if (uiElementsFade) uiElementsFade->FadeOn();
    isPlayerNotTrigger = true;
}

// The player can still move for the 7 seconds until cameraSleep(), but at walk speed 1.5. asleep_
// is set at once, so state() reports Asleep during that time already.
void EnemyAIControllerEnd::PotionEnd() {
    activate(dialog3, false);
    fire(animator.get(), "walk3");
    activate(potion, false);
    invoke(&EnemyAIControllerEnd::cameraSleep, kPotionSleepSeconds);
    if (auto* pc = on<PlayerController>(player)) pc->m_WalkSpeed = kAsleepWalkSpeed;
    fire(on<Animator>(playerCamChildren), "mimicAtt");
    asleep_ = true;
}

// The counterpart of shootCam() for the potion: controls, rig animator and view lock go off before
// physics takes the camera, with half the push, 25 instead of 50.
void EnemyAIControllerEnd::cameraSleep() {
    Animator* rig = on<Animator>(playerCamChildren);
    fire(rig, "mimicOff");
    if (uiElementsFade) uiElementsFade->FadeHide();
    enable(rig, false);
    enable(on<CameraController>(player), false);
    enable(on<RotateToObject>(playerCam), false);
    enable(on<PlayerController>(player), false);
    dropCamera(kSleepForce);
    invoke(&EnemyAIControllerEnd::check, kEndingPanelDelay);
}

void EnemyAIControllerEnd::check() {
    // The icon's own flag: a panel around it that is hidden at this moment does not change the ending.
    const bool strong = iconStr && iconStr->activeSelf();
    activate(strong ? toBeConPanel : gameOverPanel, true);
}

// Several flags can be set together, so the order of the tests decides: after the potion
// isPlayerEnd, reached_ and asleep_ may all be true, and Asleep wins. With none of the flags up,
// led_ tells the time before the first goTolab() (Waiting) from a pause in the guiding (AtDoor).
EnemyAIControllerEnd::State EnemyAIControllerEnd::state() const {
    if (isPlayerDead) return State::Shot;
    if (asleep_) return State::Asleep;
    if (reached_) return State::Reached;
    if (isPlayerEnd) return State::InLab;
    if (isPlayerLose) return State::Hunting;
    if (isPlayerBet) return State::Guiding;
    return led_ ? State::AtDoor : State::Waiting;
}

void EnemyAIControllerEnd::reflect(TypeBuilder<EnemyAIControllerEnd>& t) {
    t.field("navMesh", &EnemyAIControllerEnd::navMesh);
    t.field("animator", &EnemyAIControllerEnd::animator);
    t.field("labPoint", &EnemyAIControllerEnd::labPoint);
    t.field("player", &EnemyAIControllerEnd::player);
    t.field("playerCam", &EnemyAIControllerEnd::playerCam);
    t.field("playerCamChildren", &EnemyAIControllerEnd::playerCamChildren);
    t.field("headFriend", &EnemyAIControllerEnd::headFriend);
    t.field("uiElementsFade", &EnemyAIControllerEnd::uiElementsFade);
    t.field("dialog", &EnemyAIControllerEnd::dialog);
    t.field("dialog2", &EnemyAIControllerEnd::dialog2);
    t.field("dialog3", &EnemyAIControllerEnd::dialog3);
    t.field("animationDoorBase", &EnemyAIControllerEnd::animationDoorBase);
    t.field("magicBalls", &EnemyAIControllerEnd::magicBalls);
    t.field("magicBtn", &EnemyAIControllerEnd::magicBtn);
    t.field("blood", &EnemyAIControllerEnd::blood);
    t.field("deadPanel", &EnemyAIControllerEnd::deadPanel);
    t.field("shotgunHand", &EnemyAIControllerEnd::shotgunHand);
    t.field("shotgunPrefab", &EnemyAIControllerEnd::shotgunPrefab);
    t.field("spawnPoint", &EnemyAIControllerEnd::spawnPoint);
    t.field("barrierPotion", &EnemyAIControllerEnd::barrierPotion);
    t.field("potion", &EnemyAIControllerEnd::potion);
    t.field("iconStr", &EnemyAIControllerEnd::iconStr);
    t.field("toBeConPanel", &EnemyAIControllerEnd::toBeConPanel);
    t.field("gameOverPanel", &EnemyAIControllerEnd::gameOverPanel);
    t.field("isPlayerBet", &EnemyAIControllerEnd::isPlayerBet);
    t.field("isPlayerLose", &EnemyAIControllerEnd::isPlayerLose);
    t.field("isPlayerDead", &EnemyAIControllerEnd::isPlayerDead);
    t.field("isPlayerEnd", &EnemyAIControllerEnd::isPlayerEnd);
    t.field("isPlayerNotTrigger", &EnemyAIControllerEnd::isPlayerNotTrigger);
    // led_, reached_ and asleep_ are not registered as fields and show only through this property.
    // Its setter throws, because a written state could contradict the flags it is computed from.
    t.property<State>(
        "state", [](const EnemyAIControllerEnd& e) { return e.state(); },
        [](EnemyAIControllerEnd&, State) {
            throw DataError("state is read only: the friend's flags and calls drive it");
        });
    t.op("startEnd", &EnemyAIControllerEnd::startEnd);
    t.op("goTolab", &EnemyAIControllerEnd::goTolab);
    t.op("goBackTolab", &EnemyAIControllerEnd::goBackTolab);
    t.op("shoot", &EnemyAIControllerEnd::shoot);
    t.op("realshoot", &EnemyAIControllerEnd::realshoot);
    t.op("shootCam", &EnemyAIControllerEnd::shootCam);
    t.op("openDoor", &EnemyAIControllerEnd::openDoor);
    t.op("sleepPlayer", &EnemyAIControllerEnd::sleepPlayer);
    t.op("sleepPlayer2", &EnemyAIControllerEnd::sleepPlayer2);
    t.op("Jumpscare", &EnemyAIControllerEnd::Jumpscare);
    t.op("Jumpscare2", &EnemyAIControllerEnd::Jumpscare2);
    t.op("PotionEnd", &EnemyAIControllerEnd::PotionEnd);
    t.op("onfadeIna", &EnemyAIControllerEnd::onfadeIna);
    t.op("cameraSleep", &EnemyAIControllerEnd::cameraSleep);
    t.op("check", &EnemyAIControllerEnd::check);
}

REGISTER_COMPONENT(EnemyAIControllerEnd)
