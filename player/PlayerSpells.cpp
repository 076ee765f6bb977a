/*
 * Runs each spell as a timed pair of calls: one starts it and uses invoke to schedule the one that
 * finishes it. Magic picks the target and shows the effect, and Magic3 acts at the impact on what
 * the members remember, without aiming again. Since cast and impact share those members, a later
 * cast overwrites what an earlier one stored. MagicEye is undone by MagicOff, mimicAtt by
 * mimicAtt2, and killing the friend schedules ending2. Camera rig, walk speed and crouch state
 * belong to the controller and are reached through controller().
 */
#include "player/PlayerSpells.h"

#include "friend/EnemyAIController.h"
#include "interaction/Raycast.h"
#include "inventory/Planka.h"
#include "menus/UIElementsFade.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"

#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

using namespace engine;

namespace {

// An unset reference counts as inactive, so callers need no null test of their own.
bool active(const Ref<SceneObject>& o) { return o && o->activeInScene(); }

void show(const Ref<SceneObject>& o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

// Only PlayerController derives from this class, and only through it are the spells made.
PlayerController& PlayerSpells::controller() { return static_cast<PlayerController&>(*this); }

// Looks at the first two entries only; a shorter or empty list is allowed and means no wand.
bool PlayerSpells::wandInHand() const {
    for (size_t i = 0; i < 2 && i < wandsInHand.size(); ++i)
        if (active(wandsInHand[i])) return true;
    return false;
}

// Without a wand in hand nothing happens at all, not even the fade. With one, a cast that hits
// nothing still plays its animation and effect and still reaches Magic3.
void PlayerSpells::Magic(int whatIsSpell2) {
    if (!wandInHand()) return;

    RaycastHit hit;
    bool hitSomething = false;
    // No camera counts as a miss.
    if (Camera* cam = cameraRaycast.get()) {
        const Ray ray = cam->viewportPointToRay({0.5f, 0.5f}, 1.0f);
        hitSomething = physics::raycast(world(), ray.origin, ray.direction, hit, kRange);
    }
    // Must happen now: by the time of the impact the player may be looking elsewhere.
    if (hitSomething) remember(whatIsSpell2, hit);

    tint();
    if (PlayerController& pc = controller(); pc.cameraAnim) pc.cameraAnim->setTrigger("magic");
    // Only the point is used at the impact; the collider may be gone by then.
    hit2 = hitSomething ? hit : RaycastHit{};
    hit2.collider = nullptr;
    placeEffect();
    show(effect, true);
    // Magic3 takes no argument, so the spell number waits here for it.
    whatIsSpell = whatIsSpell2;
    if (uIElementsFade) uIElementsFade->FadeHide();
    // Magic3 also hides the effect and brings the controls back, so each cast that gets this far
    // has to schedule it.
    invoke(&PlayerSpells::Magic3, kFlightTime);
}

// Files the hit object by spell and tag. When neither fits, the earlier target stays: spell 2 on a
// door changes nothing, and spell 1 on the friend does not make him a victim.
void PlayerSpells::remember(int spell, const RaycastHit& hit) {
    SceneObject* target = hit.object();
    if (!target) return;
    const std::string& tag = target->tag();
    if (spell == 1 && tag == "DoorLookWithKey") {
        dlwk = target;
    } else if (spell == 1 && tag == "Dialog") {
        // An object tagged Dialog counts as a door only if it has a mesh of its own.
        if (target->get<MeshRenderer>()) dlwk = target;
    } else if (spell == 1 && tag == "DoorPlanks") {
        // The ray meets a single object, while the barricade's component is searched for up
        // through its parents.
        planka = target->getInParent<Planka>();
    } else if (spell == 2 && tag == "AI") {
        friend_ = target;
    }
}

void PlayerSpells::tint() {
    // The first active variant wins, hence the break. With variants 1 and 3 both active,
    // colorsWand becomes 1.
    for (size_t i = 0; i < 4 && i < wands.size(); ++i)
        if (active(wands[i])) {
            colorsWand = int(i);
            break;
        }
    // colorsWand can also be set from a scene and colors may be shorter than wands, so both ends
    // are checked. With three colours, variant 3 tints nothing.
    if (colorsWand < 0 || size_t(colorsWand) >= colors.size()) return;
    const Color c = colors[size_t(colorsWand)];
    if (light) light->color = c;
    if (image) image->color = c;
    for (auto& r : images)
        if (r) r->color = c;
}

void PlayerSpells::placeEffect() {
    if (!eff) return;
    // Both hands may hold a wand; the left hand's place then wins.
    for (auto [hand, place] : {std::pair{&wandH, &effPos1}, std::pair{&wandHL, &effPos2}}) {
        // A hand counts only with an active wand and a place to put the effect. If neither
        // qualifies, eff keeps its previous pose.
        if (!active(*hand) || !*place) continue;
        eff->transform().setPosition((*place)->transform().position());
        eff->transform().setRotation((*place)->transform().rotation());
    }
}

// The impact, kFlightTime after the cast. The controls return whether or not anything was hit, and
// the spell number then selects one of the two outcomes.
void PlayerSpells::Magic3() {
    if (magicHitPrefab) world().instantiate(*magicHitPrefab, hit2.point);
    show(effect, false);
    if (uIElementsFade) uIElementsFade->FadeOn();
    if (whatIsSpell == 2) killFriend();
    if (whatIsSpell == 1) blast();
}

void PlayerSpells::killFriend() {
    // A spell 2 that never hit the friend kills no one: it neither marks him dead nor ends the game.
    SceneObject* victim = friend_.get();
    if (!victim) return;
    // From here on MagicEye refuses to start.
    PlayerController::isFriendDead = true;
    if (friendRagdoll) world().instantiate(*friendRagdoll, victim->transform().position());
    victim->setActive(false);
    // Forgetting him keeps a later spell 2 from finding the same victim and scheduling a second
    // ending.
    friend_ = nullptr;
    invoke(&PlayerSpells::ending2, kEndingDelay);
}

void PlayerSpells::blast() {
    // Comes before the door, because the test below may return early.
    if (Planka* p = planka.get()) p->Spawn();
    SceneObject* door = dlwk.get();
    // The blast leaves the door untagged; a door blasted before is already falling and gets nothing more.
    if (!door || door->tag() == "Untagged") return;
    PhysicsBody* body = door->get<PhysicsBody>();
    // A leaf that an animation swung keeps its kinematic body; it now falls like a new one.
    if (!body) body = door->add<PhysicsBody>();
    // Set for a new body and an existing one alike, so both fall the same way.
    body->isKinematic = false;
    body->useGravity = true;
    body->collisionDetection = CollisionDetection::ContinuousDynamic;
    body->addForce(transform().forward() * kBlastForce, ForceMode::Force);
    // Marks the door as blasted: the test above stops a second blast, and remember no longer
    // matches its tag.
    door->setTag("Untagged");
    // Detached, the door no longer follows its former parent's movement.
    door->transform().setParent(nullptr, true);
}

void PlayerSpells::ending2() {
    // Magic3 brought the controls back at the impact, so they have to be hidden again for the
    // ending.
    if (uIElementsFade) uIElementsFade->FadeHide();
    if (fadeEnding2) fadeEnding2->play("FadeEnding2");
}

// Needs a living friend and at least one in mgsCaunter, otherwise it returns before changing
// anything. The count is read here, not lowered. Whatever is switched on below has to be switched
// back in MagicOff.
void PlayerSpells::MagicEye() {
    if (PlayerController::isFriendDead) return;
    if (!raycast) return;
    if (raycast->mgsCaunter < 1) {
        raycast->Ineedatleast1();
        return;
    }
    if (uIElementsFade) uIElementsFade->FadeHide();
    if (PlayerController& pc = controller(); pc.cameraPivot) pc.cameraPivot->setBool("magicEye", true);
    invoke(&PlayerSpells::MagicOff, kEyeTime);
    if (animatorfriend) animatorfriend->setBool("magiceye", true);
    setFriendStill(true);
    show(aura, true);
    show(friendCamera, true);
}

void PlayerSpells::MagicOff() {
    if (uIElementsFade) uIElementsFade->FadeOn();
    PlayerController& pc = controller();
    if (pc.cameraPivot) pc.cameraPivot->setBool("magicEye", false);
    if (animatorfriend) {
        animatorfriend->setBool("magiceye", false);
        // Found through the controller's FriendAnimator, set in its onStart, and not through
        // animatorfriend. Without that component the friend counts as not kicked.
        const EnemyAIController* ai =
            pc.FriendAnimator ? pc.FriendAnimator->object().get<EnemyAIController>() : nullptr;
        animatorfriend->setTrigger(ai && ai->isKicked ? "magiceyeKick" : "magiceyeNoKick");
    }
    setFriendStill(false);
    show(aura, false);
    show(friendCamera, false);
}

// Disables the friend's NavAgent and the player's CameraController together, or enables both
// again. Either may be missing without affecting the other.
void PlayerSpells::setFriendStill(bool still) {
    if (animatorfriend)
        if (NavAgent* agent = animatorfriend->object().get<NavAgent>()) agent->setEnabled(!still);
    if (CameraController* look = get<CameraController>()) look->setEnabled(!still);
}

void PlayerSpells::mimicAtt() {
    PlayerController& pc = controller();
    // Crouch reads this flag, so a change of posture during the attack picks 1.0 or 1.5 and does
    // not end the slow early.
    pc.IsmimicAtt = true;
    if (pc.cameraAnim) pc.cameraAnim->setTrigger("mimicAtt");
    pc.m_WalkSpeed = kMimicWalkSpeed;
    // Not cancelled by a later attack: the first one scheduled ends the slow.
    invoke(&PlayerSpells::mimicAtt2, kMimicAttackTime);
}

void PlayerSpells::mimicAtt2() {
    PlayerController& pc = controller();
    pc.IsmimicAtt = false;
    if (pc.cameraAnim) pc.cameraAnim->setTrigger("mimicOff");
    // Worked out from the present posture, not from a saved speed. Attacked while standing, the
    // player drops to 1.5; crouching during the attack makes it 1.0, and the end sets 2.0.
    pc.m_WalkSpeed = pc.isCrouch ? 2.0f : 4.5f;
}

void PlayerSpells::reflectSpells(TypeBuilder<PlayerController>& t) {
    t.field("cameraRaycast", &PlayerSpells::cameraRaycast);
    t.field("whatIsSpell", &PlayerSpells::whatIsSpell);
    t.field("wandsInHand", &PlayerSpells::wandsInHand);
    t.field("wands", &PlayerSpells::wands);
    t.field("colors", &PlayerSpells::colors);
    t.field("colorsWand", &PlayerSpells::colorsWand);
    t.field("light", &PlayerSpells::light);
    t.field("image", &PlayerSpells::image);
    t.field("images", &PlayerSpells::images);
    t.field("wandH", &PlayerSpells::wandH);
    t.field("wandHL", &PlayerSpells::wandHL);
    t.field("eff", &PlayerSpells::eff);
    t.field("effPos1", &PlayerSpells::effPos1);
    t.field("effPos2", &PlayerSpells::effPos2);
    t.field("effect", &PlayerSpells::effect);
    t.field("magicHitPrefab", &PlayerSpells::magicHitPrefab);
    // The hit's point: all that the impact uses of it.
    t.property<Vec3>(
        "hit2", [](const PlayerController& pc) { return pc.hit2.point; },
        [](PlayerController& pc, Vec3 p) { pc.hit2 = RaycastHit{.point = p}; });
    t.field("dlwk", &PlayerSpells::dlwk);
    t.field("planka", &PlayerSpells::planka);
    // The scene name is a C++ keyword, hence the underscore on the member.
    t.field("friend", &PlayerSpells::friend_);
    t.field("friendRagdoll", &PlayerSpells::friendRagdoll);
    t.field("uIElementsFade", &PlayerSpells::uIElementsFade);
    t.field("fadeEnding2", &PlayerSpells::fadeEnding2);
    t.field("raycast", &PlayerSpells::raycast);
    t.field("animatorfriend", &PlayerSpells::animatorfriend);
    t.field("aura", &PlayerSpells::aura);
    t.field("friendCamera", &PlayerSpells::friendCamera);
    t.op("Magic", &PlayerSpells::Magic);
    t.op("Magic3", &PlayerSpells::Magic3);
    t.op("ending2", &PlayerSpells::ending2);
    t.op("MagicEye", &PlayerSpells::MagicEye);
    t.op("MagicOff", &PlayerSpells::MagicOff);
    t.op("mimicAtt", &PlayerSpells::mimicAtt);
    t.op("mimicAtt2", &PlayerSpells::mimicAtt2);
}

// Adds the spell members to PlayerController's own registration, so scenes find both sets on one
// component.
EXTEND_COMPONENT(PlayerController, &PlayerSpells::reflectSpells)
