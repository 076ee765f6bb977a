#pragma once
// The small house of the interaction tests, grown into a level with a friend who can catch: a
// floor, the player's capsule with its controller, look and inventory, the camera's look targeting,
// turning and animator, the controls fader, the wake-up point, and the friend with his controller,
// agent, animator and catch volume. The player is walked by placing them; the volume sees the
// capsule at the next physics step.
#include "../interaction/InteractionFixture.h"

#include "friend/DeadTrigget.h"
#include "friend/EnemyAIController.h"
#include "menus/UIElementsFade.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "player/RotateToObject.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CharacterMover.h"
#include "platform/visual/ParticleEffect.h"

#include <gtest/gtest.h>

#include <string>

namespace catch_fixture {

using namespace engine;

inline constexpr Vec3 kFriendAt{0, 1, 0};
inline constexpr Vec3 kAway{12, 0.92f, 4};
inline constexpr Vec3 kBesideFriend{0.8f, 0.92f, 0.3f};
inline constexpr Vec3 kWakeUp{-6, 0.92f, 8};
inline constexpr Vec3 kFriendNight{5, 1, -7};

// A template that builds one tagged object, standing for the scene's respawn content.
class MarkerTemplate : public Template {
public:
    MarkerTemplate(std::string name, std::string tag) : name_(std::move(name)), tag_(std::move(tag)) {}
    SceneObject* build(World& world, SceneObject* parent) const override {
        SceneObject* o = world.createObject(name_, parent);
        o->setTag(tag_);
        return o;
    }
    std::string describe() const override { return "marker " + name_; }

private:
    std::string name_, tag_;
};

struct Level : fixture::House {
    CharacterMover* mover = nullptr;
    PlayerController* pc = nullptr;
    CameraController* look = nullptr;
    RotateToObject* turn = nullptr;
    Animator* cameraAnim = nullptr;
    SceneObject* camPointUnCrouch = nullptr;
    UIElementsFade* fade = nullptr;
    Joystick* stick = nullptr;  // off while the fader hides the controls
    SceneObject* wakeUp = nullptr;
    SceneObject* enemy = nullptr;
    EnemyAIController* ai = nullptr;
    NavAgent* agent = nullptr;
    Animator* friendAnim = nullptr;
    AudioSource* friendVoice = nullptr;
    DeadTrigget* catcher = nullptr;
    SceneObject* kickTrigger = nullptr;

    // The store is filled before the level is built, as the menu fills it before the game scene.
    explicit Level(const std::string& mode = "") {
        EnemyAIController::isPlayerHide = false;
        if (!mode.empty()) {
            for (auto key : prefs_keys::difficulties) prefs(world).setString(key, "false");
            prefs(world).setString(mode, "true");
        }
        auto batch = world.deferCreation();
        SceneObject* floor = box("Floor", "Untagged", {0, -0.5f, 0});
        floor->transform().setLocalScale({60, 1, 60});

        player->transform().setPosition(kAway);
        mover = player->add<CharacterMover>();
        mover->radius = 0.4f;
        mover->height = 1.8f;
        pc = player->add<PlayerController>();
        pc->m_CharacterController = mover;
        look = player->add<CameraController>();
        cameraAnim = cameraObject->add<Animator>();
        pc->cameraAnim = cameraAnim;
        // The rig that crouching lowers; the head bob moves the camera itself.
        pc->camRC = world.createObject("CamRC", player);
        camPointUnCrouch = world.createObject("CamPointUnCrouch", player);
        camPointUnCrouch->transform().setLocalPosition({0, 0.8f, 0});
        pc->camPointUnCrouch = camPointUnCrouch;
        turn = cameraObject->add<RotateToObject>();
        turn->setEnabled(false);

        SceneObject* canvas = world.findByName("Canvas_[dont_rename]");
        fade = canvas->add<UIElementsFade>();
        SceneObject* stickObject = world.createObject("Stick", canvas);
        stick = stickObject->add<Joystick>();
        fade->joystick = stickObject;
        wakeUp = world.createObject("PlayerDeadNight[dont_rename]");
        wakeUp->transform().setPosition(kWakeUp);

        enemy = world.createObject("Friend");
        enemy->setTag("AI");
        enemy->transform().setPosition(kFriendAt);
        agent = enemy->add<NavAgent>();
        friendAnim = enemy->add<Animator>();
        friendVoice = enemy->add<AudioSource>();
        auto* body = enemy->add<CapsuleCollider>();
        body->radius = 0.3f;
        auto* volume = enemy->add<SphereCollider>();
        volume->isTrigger = true;
        volume->radius = 1.2f;
        kickTrigger = world.createObject("KickTrigger", enemy);
        ai = enemy->add<EnemyAIController>();
        ai->kickTrigger = kickTrigger;
        catcher = enemy->add<DeadTrigget>();
        catcher->enemyAIController = ai;
        catcher->player = player;
        catcher->playerCam = cameraObject;
        catcher->AudioSourceWalk = fixture::clip();
        catcher->ambientHit = fixture::sound(world, "AmbientHit");
        catcher->bgMusic = fixture::sound(world, "BgMusic");
        auto house = std::make_shared<AudioClip>();
        house->samples.assign(44100 * 4, 0.0f);
        catcher->bgMus = house;
        SceneObject* night = world.createObject("FriendPos");
        night->transform().setPosition(kFriendNight);
        catcher->friendPos = night;
        catcher->bloodScreen = world.createObject("BloodScreen");
        catcher->page = world.createObject("Page");
        catcher->door = world.createObject("Door");
        catcher->guria = kinds.at("A");
        catcher->hammer = kinds.at("Hammer");
        catcher->res1 = std::make_shared<MarkerTemplate>("Res1", "Respawned1");
        catcher->res2 = std::make_shared<MarkerTemplate>("Res2", "Respawned2");
        auto* magic = world.createObject("FriendMagicAnim")->add<ClipPlayer>();
        magic->clips = {"FriendMagic"};
        catcher->_FriendMagic = magic;
        catcher->aura = world.createObject("Aura")->add<ParticleEffect>();
        catcher->mainCharMesh = world.createObject("MainCharMesh", enemy);
        catcher->hipsMesh = world.createObject("Hips", enemy);
        catcher->jumpscareMesh = world.createObject("Jumpscare");
        catcher->jumpscareMesh->setActive(false);
    }
    ~Level() { EnemyAIController::isPlayerHide = false; }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(Time::kFixedStep);
    }
    // The player walks into the friend where he stands.
    void walkIntoFriend() {
        player->transform().setPosition(enemy->transform().position() + Vec3(0.8f, -0.08f, 0.3f));
        steps(2);
    }
    void walkAway() {
        player->transform().setPosition(kAway);
        steps(2);
    }
    // Frames until the next night has begun; the game seconds that took.
    double untilNextNight() {
        const double start = world.time().time;
        while (!pc->enabled() && world.time().time - start < 10) world.step(1.0f / 60.0f);
        return world.time().time - start;
    }
    // What the friend's attack animation ends with, then the wait for the next night.
    void sleepThroughNight() {
        catcher->FriendMagic();
        world.runGameSeconds(DeadTrigget::kMagicToNight + 0.05);
        world.runGameSeconds(DeadTrigget::kNightToControls + 0.05);
    }
};

}  // namespace catch_fixture
