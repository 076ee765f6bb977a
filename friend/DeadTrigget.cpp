/*
 * Turns the player's entry into the trigger into a timed sequence. onTriggerEnter sets attacked,
 * then runs either Jumpscare, which ends everything, or Attack, which switches off the friend's
 * controller and agent and the player's controls and collider. FriendMagic later schedules
 * night1donotdeadLoad, which moves both characters and restores most of the player, and that
 * schedules night1donotdead, which restores the rest and clears attacked. Whatever Attack switches
 * off has to be switched on again in one of those two steps.
 */
#include "friend/DeadTrigget.h"

#include "game/DifficultyMode.h"
#include "game/SceneRefs.h"
#include "interaction/Raycast.h"
#include "inventory/InventoryManager.h"
#include "inventory/Item.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "player/RotateToObject.h"

#include "platform/nav/NavAgent.h"
#include "platform/physics/CharacterMover.h"
#include "platform/prefs/PrefsSystem.h"

using namespace engine;

using namespace scene_refs;

namespace {

// Prefers the mover the PlayerController refers to and falls back to one on the player object
// itself; the result may be null.
CharacterMover* characterCollider(SceneObject& player) {
    auto* pc = player.get<PlayerController>();
    if (pc && pc->m_CharacterController) return pc->m_CharacterController.get();
    return player.get<CharacterMover>();
}

}  // namespace

void DeadTrigget::onCreate() {
    // The bracketed suffix is part of the lookup key, so renaming the object leaves uiElementsFade
    // at its earlier value.
    if (SceneObject* canvas = world().findByName("Canvas_[dont_rename]")) uiElementsFade = canvas->get<UIElementsFade>();
    _animator = get<Animator>();
    MainAudioSource = getInParent<AudioSource>();
    if (MainAudioSource) MainAudioSource->clip = AudioSourceWalk;
    PlayerDeadNight = world().findByName("PlayerDeadNight[dont_rename]");

    // Every flag is tested in turn, so a store with several "true" ends on the last one listed.
    const Prefs& store = prefs(world());
    for (const difficulty::Mode* mode : difficulty::all) {
        if (!difficulty::isOn(store, *mode)) continue;
        nightsToDarkRitual = mode->nights;
        // Nothing here switches the trigger back on, so with several modes on, one that forbids
        // pushing wins even if a later one allows it.
        if (!mode->canPush && enemyAIController && enemyAIController->kickTrigger)
            enemyAIController->kickTrigger->setActive(false);
    }
}

void DeadTrigget::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    // attacked stays set from the catch until night1donotdead, so entering again during the
    // sequence cannot start a second one.
    if (attacked || EnemyAIController::isPlayerHide) return;
    if (enemyAIController && enemyAIController->isKicked) return;
    attacked = true;
    // The test is for exactly 1 and Attack counts down by one: starting from 4, three catches lead
    // to 3, 2 and 1, and the fourth is the jumpscare. The starting value must be at least 1.
    if (nightsToDarkRitual == 1) {
        Jumpscare();
        return;
    }
    if (auto* pc = on<PlayerController>(player); pc && pc->cameraAnim) pc->cameraAnim->setTrigger("mimicOff");
    Attack();
    if (ambientHit) ambientHit->play();
}

void DeadTrigget::Attack() {
    auto* pc = on<PlayerController>(player);
    if (pc && pc->isCrouch) pc->Crouch();
    // Removing the mimic also lets a later chase summon a new one, because the friend's controller
    // spawns one only while no object has this tag.
    if (SceneObject* mimic = world().findByTag("Mimic")) world().remove(mimic);
    if (uiElementsFade) uiElementsFade->FadeHide();
    // onTriggerEnter has already required this to be false; the line matters when Attack is called
    // directly through its registered op.
    EnemyAIController::isPlayerHide = false;
    EnemyAIController::isGarden = false;
    // With the garden flag off and this one on, the friend's next patrol draw comes from the house
    // points.
    EnemyAIController::isHouse = true;
    activate(page, false);
    if (bgMusic) {
        bgMusic->clip = bgMus;
        bgMusic->play();
    }
    if (player) {
        // Level with the friend's own height, so he turns about the vertical only.
        Vec3 p = player->transform().position();
        transform().lookAt(Vec3(p.x, transform().position().y, p.z));
    }
    nightsToDarkRitual -= 1;
    if (pc) pc->m_WalkSpeed = kWalkSpeedCaught;
    if (Animator* cam = cameraAnimator()) {
        cam->setBool("walk1", false);
        cam->setTrigger("magicAttack");
    }
    // EnemyAIController::Run sets this flag for a chase in normal mode, so it is cleared before
    // the spell animation is triggered.
    if (_animator) _animator->setBool("isDead", false);
    enable(enemyAIController.get(), false);
    enable(agent(), false);
    // Stays on until the cameraOff event; neither of the delayed steps switches it off.
    enable(on<RotateToObject>(playerCam), true);
    enable(on<Raycast>(playerCam), false);
    if (player) {
        enable(player->get<CameraController>(), false);
        enable(pc, false);
        enable(characterCollider(*player), false);
    }
    if (_animator) _animator->setTrigger("MagicAttack");
    if (auto* inventory = on<InventoryManager>(player)) {
        inventory->Drop(0);
        inventory->Drop(1);
    }
}

// Sets clip and volume on each step, so a change made to the source in between does not carry over
// into the footstep.
void DeadTrigget::Step() {
    if (!MainAudioSource) return;
    MainAudioSource->volume = 0.3f;
    MainAudioSource->clip = AudioSourceWalk;
    MainAudioSource->play();
}

// Slows the whole animator, including the events still to come in the clip, until Noslow restores
// normal speed.
void DeadTrigget::slow() {
    if (_animator) _animator->speed = 0.5f;
}

void DeadTrigget::Noslow() {
    if (_animator) _animator->speed = 1;
}

void DeadTrigget::cameraOff() { enable(on<RotateToObject>(playerCam), false); }

void DeadTrigget::magicOn() {
    if (aura) aura->play();
}

// Starts the countdown even when no clip player is set. From this event it takes 1.5 seconds to
// the move and another 6 until the trigger is armed again, 7.5 in all.
void DeadTrigget::FriendMagic() {
    if (_FriendMagic) _FriendMagic->play("FriendMagic");
    invoke(&DeadTrigget::night1donotdeadLoad, kMagicToNight);
}

void DeadTrigget::night1donotdeadLoad() {
    enable(enemyAIController.get(), true);
    activate(bloodScreen, false);
    auto* pc = on<PlayerController>(player);
    if (pc) {
        pc->m_WalkSpeed = kWalkSpeedAwake;
        // Height and camera point are set directly, so the player wakes standing however far the
        // Crouch call in Attack got.
        if (pc->m_CharacterController) pc->m_CharacterController->height = kStandingHeight;
        if (pc->camRC && pc->camPointUnCrouch)
            pc->camRC->transform().setPosition(pc->camPointUnCrouch->transform().position());
    }
    if (Animator* cam = cameraAnimator()) cam->setTrigger("dead");
    // The character collider is still off, so nothing blocks the move to the wake-up point; the
    // friend's agent is off too, so it does not pull him back to where he stood.
    if (player && PlayerDeadNight) player->transform().setPosition(PlayerDeadNight->transform().position());
    if (friendPos) transform().setPosition(friendPos->transform().position());

    // The old count picks the first reset and the new one the later resets. First run: previous 0,
    // ran 1, only guria. Second run: previous 1, ran 2, only hammer, and so on from there.
    int previous = ran;
    ran += 1;
    if (previous == 0) reset(guria, res1);
    if (ran >= 2) reset(hammer, res2);

    // Movement, camera and collider return right after the move. The delay below holds back only
    // the raycast, the friend's agent, the interface and the re-arming.
    if (player) {
        enable(pc, true);
        enable(player->get<CameraController>(), true);
        enable(characterCollider(*player), true);
    }
    invoke(&DeadTrigget::night1donotdead, kNightToControls);
}

// Clears the old items and spawns their replacements. At most one object tagged CaughRespawn is
// removed first, so a respawned root carrying that tag is replaced instead of piling up. Without a
// respawn template the removals still happen and nothing new appears.
void DeadTrigget::reset(const ItemRef& kind, const TemplateRef& respawn) {
    World& w = world();
    if (SceneObject* marked = w.findByTag("CaughRespawn")) w.remove(marked);
    // Without a kind there is nothing to put back; an item whose own definition is missing is not
    // "of" a missing kind.
    if (kind) {
        for (SceneObject* o : w.findAllByTag("Item"))
            if (auto* item = o->get<Item>(); item && item->item == kind) w.remove(o);
    }
    activate(door, false);
    // Placed at the origin without rotation, so the template itself must hold the positions of its
    // contents.
    if (respawn) w.instantiate(*respawn, Vec3(0), quat::identity);
}

void DeadTrigget::night1donotdead() {
    enable(on<Raycast>(playerCam), true);
    enable(agent(), true);
    enable(enemyAIController.get(), true);
    if (uiElementsFade) uiElementsFade->FadeOn();
    // Cleared last, once the friend can move again; state() then goes from Catching back to Armed.
    attacked = false;
}

// Leaves attacked as it is: onTriggerEnter set it beforehand, and state() reports Ended only when
// both flags are set.
void DeadTrigget::Jumpscare() {
    if (mainCharMesh) world().remove(mainCharMesh.get());
    if (hipsMesh) world().remove(hipsMesh.get());
    activate(player, false);
    activate(jumpscareMesh, true);
    enable(agent(), false);
    if (uiElementsFade) uiElementsFade->FadeHide();
    ended_ = true;
}

// Null when no camera is set or no animator is found from it upwards, so callers test the result.
Animator* DeadTrigget::cameraAnimator() const { return playerCam ? playerCam->getInParent<Animator>() : nullptr; }

NavAgent* DeadTrigget::agent() const { return get<NavAgent>(); }

void DeadTrigget::reflect(TypeBuilder<DeadTrigget>& t) {
    t.field("nightsToDarkRitual", &DeadTrigget::nightsToDarkRitual);
    t.field("ran", &DeadTrigget::ran);
    t.field("attacked", &DeadTrigget::attacked);
    t.field("enemyAIController", &DeadTrigget::enemyAIController);
    t.field("_animator", &DeadTrigget::_animator);
    t.field("MainAudioSource", &DeadTrigget::MainAudioSource);
    t.field("AudioSourceWalk", &DeadTrigget::AudioSourceWalk);
    t.field("ambientHit", &DeadTrigget::ambientHit);
    t.field("bgMusic", &DeadTrigget::bgMusic);
    t.field("bgMus", &DeadTrigget::bgMus);
    t.field("uiElementsFade", &DeadTrigget::uiElementsFade);
    t.field("player", &DeadTrigget::player);
    t.field("playerCam", &DeadTrigget::playerCam);
    t.field("PlayerDeadNight", &DeadTrigget::PlayerDeadNight);
    t.field("friendPos", &DeadTrigget::friendPos);
    t.field("bloodScreen", &DeadTrigget::bloodScreen);
    t.field("page", &DeadTrigget::page);
    t.field("door", &DeadTrigget::door);
    t.field("guria", &DeadTrigget::guria);
    t.field("hammer", &DeadTrigget::hammer);
    t.field("res1", &DeadTrigget::res1);
    t.field("res2", &DeadTrigget::res2);
    t.field("_FriendMagic", &DeadTrigget::_FriendMagic);
    t.field("aura", &DeadTrigget::aura);
    t.field("mainCharMesh", &DeadTrigget::mainCharMesh);
    t.field("hipsMesh", &DeadTrigget::hipsMesh);
    t.field("jumpscareMesh", &DeadTrigget::jumpscareMesh);
    // Derived from attacked and ended_. The latter is not registered as a field, so this property
    // is its only view from outside.
    t.property<State>(
        "state", [](const DeadTrigget& d) { return d.state(); },
        [](DeadTrigget&, State) { throw DataError("state is read only: it follows attacked and the jumpscare"); });
    t.op("Attack", &DeadTrigget::Attack);
    t.op("Jumpscare", &DeadTrigget::Jumpscare);
    t.op("Step", &DeadTrigget::Step);
    t.op("slow", &DeadTrigget::slow);
    t.op("Noslow", &DeadTrigget::Noslow);
    t.op("cameraOff", &DeadTrigget::cameraOff);
    t.op("magicOn", &DeadTrigget::magicOn);
    t.op("FriendMagic", &DeadTrigget::FriendMagic);
    t.op("night1donotdeadLoad", &DeadTrigget::night1donotdeadLoad);
    t.op("night1donotdead", &DeadTrigget::night1donotdead);
}

REGISTER_COMPONENT(DeadTrigget)
