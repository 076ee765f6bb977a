/*
 * Carries out the steps of the closing cutscene as separate operations, registered by name so that
 * the animation can call them. Most steps only start or stop something through a scene reference,
 * and an empty reference skips that part. Two things carry over between calls: plusB, the count of
 * glows handled, and the player's walking and look, which onPlayerChase turns off and the delayed
 * rotCamFalse turns back on.
 */
#include "world/FinalCutScane.h"

#include "game/SceneRefs.h"
#include "menus/UIElementsFade.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "player/RotateToObject.h"

#include "platform/core/World.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsBody.h"

using namespace engine;

using namespace scene_refs;

namespace {

// A missing object, or one without a physics body, is passed over.
void push(SceneObject* o, Vec3 force) {
    if (PhysicsBody* body = o ? o->get<PhysicsBody>() : nullptr) body->addForce(force);
}

}  // namespace

void FinalCutScane::onCreate() {
    if (SceneObject* canvas = world().findByName("Canvas_[dont_rename]")) uiElementsFade = canvas->get<UIElementsFade>();
}

void FinalCutScane::fade() {
    if (animation) animation->play();
}

void FinalCutScane::putMB() {
    if (puk) puk->play();
    // Stopping first makes each ball start the clip anew, even if the last one is still running.
    if (mbPut) {
        mbPut->stop();
        mbPut->play();
    }
}

void FinalCutScane::falseParSys() {
    // The count goes up before it is used, so the first call has plusB = 1 and stops glow 0, and
    // the fifth stops glow 4. The field is also registered in reflect and may start at another
    // value; the lower bound below keeps plusB - 1 from going negative and wrapping to a huge
    // index.
    ++plusB;
    // Five glows: the sixth call onwards finds none left to put out.
    if (plusB < 1 || plusB > 5 || size_t(plusB) > particleSystems.size()) return;
    if (ParticleEffect* glow = particleSystems[size_t(plusB - 1)].get()) glow->stop();
}

void FinalCutScane::ritual() {
    for (auto& effect : particleSystemsRit)
        if (effect) effect->play();
}

void FinalCutScane::crashWindow() {
    if (window) world().remove(window.get());
    activate(windowCr, true);
    for (auto& shard : windowsCrash) push(shard.get(), kShardForce * transform().forward());
    if (wand) {
        // The wand is inactive until now, so it is woken before its body is pushed.
        wand->setActive(true);
        push(wand.get(), -kWandForce * transform().right());
    }
}

void FinalCutScane::WindowsCrashPlay() {
    if (WindowsCrash) WindowsCrash->play();
}

void FinalCutScane::magicAudioPlay() {
    if (magic) magic->play();
}

void FinalCutScane::magicAudioStop() {
    if (magic) magic->stop();
}

void FinalCutScane::onPlayerChase() {
    enable(on<PlayerController>(player), false);
    enable(on<CameraController>(player), false);
    activate(friendDoorOpenPoints, true);
    activate(friend2, true);
    if (auto* turn = on<RotateToObject>(playerCam)) {
        // The target is set before the component is enabled, so the turn never runs without its
        // aim.
        turn->target = friendHead;
        turn->setEnabled(true);
    }
    // Control stays off until this delayed call, though the on-screen controls are asked back
    // right below.
    invoke(&FinalCutScane::rotCamFalse, kHoldOnFriendSeconds);
    if (uiElementsFade) uiElementsFade->FadeOn();
    activate(cam, false);
    // With the collider off the move is a placement, never stopped by the walls in between.
    if (player) {
        auto* mover = player->get<CharacterMover>();
        enable(mover, false);
        // Without a playerPos the player is put where they already stand, so nothing moves.
        player->transform().setPosition(playerPos ? playerPos->transform().position() : player->transform().position());
        enable(mover, true);
    }
    for (auto& effect : particleSystemsRit)
        if (effect) effect->stop();
}

// Undoes the hold set up by onPlayerChase: the camera stops turning to the head, then walking and
// look return together.
void FinalCutScane::rotCamFalse() {
    enable(on<RotateToObject>(playerCam), false);
    enable(on<PlayerController>(player), true);
    enable(on<CameraController>(player), true);
}

void FinalCutScane::reflect(TypeBuilder<FinalCutScane>& t) {
    t.field("animation", &FinalCutScane::animation);
    t.field("mbPut", &FinalCutScane::mbPut);
    t.field("particleSystems", &FinalCutScane::particleSystems);
    t.field("particleSystemsRit", &FinalCutScane::particleSystemsRit);
    t.field("windowsCrash", &FinalCutScane::windowsCrash);
    t.field("window", &FinalCutScane::window);
    t.field("wand", &FinalCutScane::wand);
    t.field("windowCr", &FinalCutScane::windowCr);
    t.field("uiElementsFade", &FinalCutScane::uiElementsFade);
    t.field("player", &FinalCutScane::player);
    t.field("playerCam", &FinalCutScane::playerCam);
    t.field("friend2", &FinalCutScane::friend2);
    t.field("friendHead", &FinalCutScane::friendHead);
    t.field("playerPos", &FinalCutScane::playerPos);
    t.field("friendDoorOpenPoints", &FinalCutScane::friendDoorOpenPoints);
    t.field("cam", &FinalCutScane::cam);
    t.field("WindowsCrash", &FinalCutScane::WindowsCrash);
    t.field("magic", &FinalCutScane::magic);
    t.field("puk", &FinalCutScane::puk);
    t.field("plusB", &FinalCutScane::plusB);
    // The animation calls these operations, so each one it uses needs its entry here.
    t.op("fade", &FinalCutScane::fade);
    t.op("putMB", &FinalCutScane::putMB);
    t.op("falseParSys", &FinalCutScane::falseParSys);
    t.op("ritual", &FinalCutScane::ritual);
    t.op("crashWindow", &FinalCutScane::crashWindow);
    t.op("WindowsCrashPlay", &FinalCutScane::WindowsCrashPlay);
    t.op("magicAudioPlay", &FinalCutScane::magicAudioPlay);
    t.op("magicAudioStop", &FinalCutScane::magicAudioStop);
    t.op("onPlayerChase", &FinalCutScane::onPlayerChase);
    t.op("rotCamFalse", &FinalCutScane::rotCamFalse);
}

REGISTER_COMPONENT(FinalCutScane)
