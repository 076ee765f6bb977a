/*
 * Each frame onFrame turns the sight result into a chase or a patrol and applies the matching
 * speed, sight range and animation flags through Run or RunOff. Separately, a repeating tick calls
 * PATROL, which lets Disc draw a new point and sends the agent there unless a chase is on.
 * playMusic is a latch that marks the current sighting as handled, so one-off actions happen once
 * per sighting. With noWand set, the same latch pairs stopping to pray with walking on.
 */
#include "friend/EnemyAIController.h"

#include "friend/DeadTrigget.h"
#include "game/DifficultyMode.h"
#include "friend/FieldOfView.h"
#include "player/PlayerController.h"
#include "world/Teleport.h"

#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"

#include <array>
#include <utility>

using namespace engine;

namespace {

// Seconds before the first tick and between ticks; if he reaches his point sooner, the tick does
// not come any earlier.
constexpr float kPatrolPeriod = 20;
constexpr float kPatrolReach = 10;
// Wider than the patrol radius, so a chase does not break off at the distance where it began: a
// player 12 away goes unnoticed on patrol but stays in range during a chase.
constexpr float kChaseReach = 14;

// Tested one after another, each on its own: a store with two modes on fires both.
const std::array<std::pair<const difficulty::Mode*, const char*>, 5> kLandingTriggers = {{
    {&difficulty::easy, "mimicEs"},
    {&difficulty::invisibilityPointion, "mimicEs"},
    {&difficulty::hard, "mimicH"},
    {&difficulty::normal, "mimicN"},
    {&difficulty::extreme, "mimicE"},
}};

}  // namespace

void EnemyAIController::onCreate() {
    // These flags are static and outlive a level, so each one is put back to its starting value
    // here.
    Teleport::canGo = true;
    falling = false;
    isPlayerHide = false;
    isGarden = true;
    isHouse = false;
    navMeshAgent = get<NavAgent>();
    // Holds only until onFrame calls Run or RunOff, which set their own speeds.
    if (navMeshAgent) navMeshAgent->speed = movementSpeed;
    _animator = get<Animator>();
    // Found by tag and used as the chase target. The separate player reference is not filled here
    // and serves only for turning towards the player.
    playerTransform = world().findByTag("Player");
    // Never restarted: the ticks keep the phase of the level's start.
    invokeRepeating(&EnemyAIController::PATROL, kPatrolPeriod, kPatrolPeriod);
}

FieldOfView* EnemyAIController::sight() const { return get<FieldOfView>(); }

// Also called by DoorOpenFriend after it opens a door, which gives him a fresh target without
// waiting for the tick.
void EnemyAIController::PATROL() {
    if (mystate != State::Patrol) return;
    Disc();
    if (navMeshAgent && point) navMeshAgent->setDestination(point->transform().position());
}

// Leaves point unchanged when no area is in force or its list is empty, and may draw the same
// point twice running. With three points the index must be 0, 1 or 2, so the size serves as an
// exclusive upper bound.
void EnemyAIController::Disc() {
    Random& random = world().random();
    if (isHouse && !points.empty()) point = points[size_t(random.range(0, int(points.size())))];
    // With both areas in force the garden wins, as it is drawn last.
    if (isGarden && !pointsGarden.empty())
        point = pointsGarden[size_t(random.range(0, int(pointsGarden.size())))];
}

void EnemyAIController::land() {
    if (!_animator) return;
    // Drops a trigger the animator has not consumed yet, which could otherwise start the fall
    // after he has landed.
    _animator->resetTrigger("falling");
    const Prefs& store = prefs(world());
    for (const auto& [mode, trigger] : kLandingTriggers)
        if (difficulty::isOn(store, *mode)) _animator->setTrigger(trigger);
}

void EnemyAIController::onFrame() {
    NavAgent* agent = navMeshAgent.get();
    // The agent counts as on the mesh while it crosses a link too; he has landed only once he
    // walks the mesh again.
    const bool onLink = agent && agent->isOnOffMeshLink();
    if (agent && agent->isOnNavMesh() && !onLink) {
        if (falling) land();
        falling = false;
    }
    // The flag makes the trigger fire once per crossing instead of on each frame spent on the
    // link.
    if (onLink && !falling) {
        if (_animator) _animator->setTrigger("falling");
        falling = true;
    }
    // Speed as a fraction of movementSpeed: with the defaults, patrolling at 1 gives about 0.29
    // and chasing at 3 about 0.86. The zero test prevents a division by zero.
    if (_animator && agent && movementSpeed != 0)
        _animator->setFloat("Speed", glm::length(agent->velocity()) / movementSpeed);

    // While the player is hidden this whole block is skipped, so state, speed and latch keep their
    // last values.
    if (!isPlayerHide) {
        FieldOfView* fov = sight();
        const bool seen = fov && fov->canSeePlayer;
        if (seen && !noWand) {
            mystate = State::Chase;
            Run();
            if (!playMusic) {
                // One mimic at a time: a new sighting summons none while an earlier mimic is still
                // in the world.
                if (!isKicked && !world().findByTag("Mimic")) SpawnMimic();
                playMusic = true;
            }
        } else if (seen) {
            if (!playMusic) {
                rotateToPlayer = true;
                if (_animator) _animator->setBool("praying", true);
                // Stops him on the spot while he prays; the last branch switches the agent on
                // again when the player is out of sight.
                if (agent) agent->setEnabled(false);
                playMusic = true;
            }
        } else if (!noWand) {
            // Only the state changes here. The agent keeps its last chase destination until PATROL
            // next runs.
            mystate = State::Patrol;
            RunOff();
            playMusic = false;
        } else if (playMusic) {
            rotateToPlayer = false;
            if (agent) agent->setEnabled(true);
            if (_animator) _animator->setBool("praying", false);
            playMusic = false;
        }
    }

    // Renewed each frame, so he follows a moving player.
    if (mystate == State::Chase && agent && playerTransform)
        agent->setDestination(playerTransform->transform().position());

    if (rotateToPlayer && player) {
        const Vec3 target = player->transform().position();
        transform().lookAt({target.x, transform().position().y, target.z});
    }
}

// Runs on each frame of a sighting, so it only sets values that can be set repeatedly. The easy
// and invisibilityPointion modes have no flag here and change just sight and speed.
void EnemyAIController::Run() {
    const Prefs& store = prefs(world());
    if (_animator) {
        if (difficulty::isOn(store, difficulty::hard)) _animator->setBool("Sprint", true);
        if (difficulty::isOn(store, difficulty::normal)) _animator->setBool("isDead", true);
        if (difficulty::isOn(store, difficulty::extreme)) _animator->setBool("SprintExtr", true);
    }
    if (FieldOfView* fov = sight()) {
        fov->obstructionMask = defoul;
        fov->radius = kChaseReach;
    }
    if (navMeshAgent) navMeshAgent->speed = speedMonPlus;
}

// Clears all three chase flags without asking for the mode. As it runs on each patrol frame
// without a sighting, a speed or sight radius set elsewhere is soon overwritten.
void EnemyAIController::RunOff() {
    if (_animator) {
        _animator->setBool("isDead", false);
        _animator->setBool("Sprint", false);
        _animator->setBool("SprintExtr", false);
    }
    FieldOfView* fov = sight();
    if (fov) fov->obstructionMask = obstructionMask;
    if (navMeshAgent) navMeshAgent->speed = speedMonDefoul;
    if (fov) fov->radius = kPatrolReach;
}

void EnemyAIController::SpawnMimic() {
    if (mimicPr && mimicPoint) world().instantiate(*mimicPr, mimicPoint->transform().position());
}

// Disables his agent, catcher and body together. Removing the kick trigger means it cannot be used
// for a second push, and isKicked blocks both catches and new mimics.
void EnemyAIController::Kick() {
    PlayerController::isFriendDead = true;
    if (navMeshAgent) navMeshAgent->setEnabled(false);
    isKicked = true;
    if (_animator) _animator->setBool("fell", true);
    if (kickTrigger) world().remove(kickTrigger.get());
    if (auto* catcher = get<DeadTrigget>()) catcher->setEnabled(false);
    if (auto* body = get<CapsuleCollider>()) body->setEnabled(false);
}

// Puts a loose wand into the world and hides the ones in his list; a missing prefab or spawn point
// skips only the first part.
void EnemyAIController::spawnWand() {
    if (wandPrefab && wandSP) world().instantiate(*wandPrefab, wandSP->transform().position());
    for (auto& wand : wands)
        if (wand) wand->setActive(false);
}

// Does nothing unless noWand is set beforehand. It restores the body and isFriendDead that Kick
// changed, but leaves the catcher disabled and isKicked set.
void EnemyAIController::CheckNoWand() {
    if (!noWand) return;
    if (_animator) _animator->setBool("noWand", true);
    for (auto& wand : wands)
        if (wand) wand->setActive(false);
    // Needed because onFrame no longer changes the state once noWand is set; a chase in progress
    // would otherwise go on.
    mystate = State::Patrol;
    // Run and RunOff are no longer called from onFrame after this, so the speed, mask and radius
    // set here stay in force.
    if (navMeshAgent) navMeshAgent->speed = 1;
    if (auto* body = get<CapsuleCollider>()) body->setEnabled(true);
    if (FieldOfView* fov = sight()) {
        fov->obstructionMask = obstructionMask;
        fov->radius = kPatrolReach;
    }
    PlayerController::isFriendDead = false;
}

void EnemyAIController::reflect(TypeBuilder<EnemyAIController>& t) {
    t.field("navMeshAgent", &EnemyAIController::navMeshAgent);
    // Zero is accepted here; onFrame then skips updating the animation float.
    t.field("movementSpeed", &EnemyAIController::movementSpeed).unit("m/s").atLeast(0);
    t.field("speedMonDefoul", &EnemyAIController::speedMonDefoul).unit("m/s").atLeast(0);
    t.field("speedMonPlus", &EnemyAIController::speedMonPlus).unit("m/s").atLeast(0);
    t.field("points", &EnemyAIController::points);
    t.field("pointsGarden", &EnemyAIController::pointsGarden);
    t.field("point", &EnemyAIController::point);
    t.field("mimicPoint", &EnemyAIController::mimicPoint);
    t.field("mimicPr", &EnemyAIController::mimicPr);
    t.field("playerTransform", &EnemyAIController::playerTransform);
    t.field("player", &EnemyAIController::player);
    t.field("obstructionMask", &EnemyAIController::obstructionMask);
    t.field("defoul", &EnemyAIController::defoul);
    t.field("_animator", &EnemyAIController::_animator);
    t.field("mystate", &EnemyAIController::mystate);
    t.field("playMusic", &EnemyAIController::playMusic);
    t.field("falling", &EnemyAIController::falling);
    t.field("rotateToPlayer", &EnemyAIController::rotateToPlayer);
    t.field("isKicked", &EnemyAIController::isKicked);
    t.field("noWand", &EnemyAIController::noWand);
    t.field("kickTrigger", &EnemyAIController::kickTrigger);
    t.field("wands", &EnemyAIController::wands);
    t.field("wandPrefab", &EnemyAIController::wandPrefab);
    t.field("wandSP", &EnemyAIController::wandSP);
    // This and the next two are static, so writing them through one instance changes them for all.
    t.field("isGarden", &EnemyAIController::isGarden);
    t.field("isHouse", &EnemyAIController::isHouse);
    t.field("isPlayerHide", &EnemyAIController::isPlayerHide);
    t.op("PATROL", &EnemyAIController::PATROL);
    t.op("Disc", &EnemyAIController::Disc);
    t.op("Run", &EnemyAIController::Run);
    t.op("RunOff", &EnemyAIController::RunOff);
    t.op("SpawnMimic", &EnemyAIController::SpawnMimic);
    t.op("Kick", &EnemyAIController::Kick);
    t.op("spawnWand", &EnemyAIController::spawnWand);
    t.op("CheckNoWand", &EnemyAIController::CheckNoWand);
}

REGISTER_COMPONENT(EnemyAIController)
