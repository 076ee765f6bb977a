#pragma once
// The basement of the final night, built in code: a baked floor, the player with their controller,
// look and capsule, the camera with the look targeting, its turn-to component and a kinematic body
// that can fall, the camera rig's state machine, the controls fader, and the final-night friend
// (agent, state machine, body, contact volume, controller) with every scene object his operations
// show or hide. The friend is built inactive; wake() activates him as the cutscene's end does.
#include "friend/EnemyAIControllerEnd.h"
#include "interaction/Raycast.h"
#include "menus/UIElementsFade.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "player/RotateToObject.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/visual/Camera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>
#include <string>

namespace final_fixture {

using namespace engine;

inline constexpr Vec3 kFriendAt{0, 0, 0};
inline constexpr Vec3 kPlayerAt{0, 0.92f, -3};  // behind him, as the cutscene leaves them
inline constexpr Vec3 kLab{0, 0, 24};
inline constexpr float kFriendSpeed = 3.5f;

// The gun left on the ground: an empty object with a name.
class GunTemplate : public Template {
public:
    SceneObject* build(World& world, SceneObject* parent) const override {
        return world.createObject("Shotgun (copy)", parent);
    }
    std::string describe() const override { return "gun"; }
};

struct Basement {
    World world{1};
    SceneObject* player = nullptr;
    CharacterMover* mover = nullptr;
    PlayerController* pc = nullptr;
    CameraController* look = nullptr;
    SceneObject* cam = nullptr;
    Raycast* raycast = nullptr;
    RotateToObject* turn = nullptr;
    PhysicsBody* camBody = nullptr;
    Animator* rig = nullptr;
    UIElementsFade* fade = nullptr;
    SceneObject* friendObject = nullptr;
    EnemyAIControllerEnd* ai = nullptr;
    NavAgent* agent = nullptr;
    Animator* anim = nullptr;
    SceneObject* head = nullptr;
    SceneObject* labPoint = nullptr;
    ClipPlayer* basementDoor = nullptr;

    SceneObject* obj(const std::string& name, bool active = true, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent);
        o->setActive(active);
        return o;
    }
    SceneObject* solid(const std::string& name, Vec3 position, Vec3 size) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(position);
        o->transform().setLocalScale(size);
        o->setStatic(true);
        o->add<BoxCollider>();
        return o;
    }
    // A trigger volume of the given size, centred at the position.
    SceneObject* volume(const std::string& name, Vec3 position, Vec3 size) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(position);
        o->transform().setLocalScale(size);
        o->add<BoxCollider>()->isTrigger = true;
        return o;
    }

    // Builds the floor and whatever the test adds before bake(); then the rest.
    Basement() { solid("Floor", {0, -0.1f, 10}, {40, 0.2f, 60}); }

    void bake() {
        world.createObject("Navigation")->add<NavSettings>();
        NavBakeReport r = world.system<NavSystem>().bake();
        ASSERT_TRUE(r.ok) << r.error;

        auto batch = world.deferCreation();
        player = world.createObject("Player");
        player->setTag("Player");
        player->transform().setPosition(kPlayerAt);
        mover = player->add<CharacterMover>();
        mover->radius = 0.4f;
        mover->height = 1.8f;
        pc = player->add<PlayerController>();
        pc->m_CharacterController = mover;
        look = player->add<CameraController>();

        cam = world.createObject("Camera", player);
        cam->setTag("MainCamera");
        cam->setLayer(2);  // "Ignore Raycast": the targeting ray starts inside the camera's own collider
        cam->transform().setLocalPosition({0, 1.0f, 0});
        raycast = cam->add<Raycast>();
        raycast->camera = cam->add<Camera>();
        turn = cam->add<RotateToObject>();
        turn->setEnabled(false);
        cam->add<SphereCollider>()->radius = 0.1f;
        camBody = cam->add<PhysicsBody>();
        camBody->isKinematic = true;
        camBody->useGravity = false;
        rig = obj("Rig", true, cam)->add<Animator>();
        pc->cameraAnim = rig;

        SceneObject* canvas = world.createObject("Canvas_[dont_rename]");
        fade = canvas->add<UIElementsFade>();
        // Without a pause panel a fade would end in its first frame; held, the last request stays readable.
        fade->setEnabled(false);
        basementDoor = world.createObject("BasementDoor")->add<ClipPlayer>();
        basementDoor->clips = {"DoorBasementOpen"};
        labPoint = world.createObject("LabPoint");
        labPoint->transform().setPosition(kLab);

        friendObject = obj("Friend2", false);
        friendObject->setTag("AI");
        friendObject->transform().setPosition(kFriendAt);
        agent = friendObject->add<NavAgent>();
        agent->speed = kFriendSpeed;
        agent->acceleration = 40;
        anim = friendObject->add<Animator>();
        friendObject->add<CapsuleCollider>()->radius = 0.3f;
        auto* contact = friendObject->add<SphereCollider>();
        contact->isTrigger = true;
        contact->radius = 0.9f;
        head = obj("Head", true, friendObject);
        head->transform().setLocalPosition({0, 1.7f, 0});
        SceneObject* gun = obj("ShotgunHand", true, friendObject);

        ai = friendObject->add<EnemyAIControllerEnd>();
        ai->navMesh = agent;
        ai->animator = anim;
        ai->labPoint = labPoint;
        ai->player = player;
        ai->playerCamChildren = &rig->object();
        ai->headFriend = head;
        ai->dialog = obj("Dialog", false, canvas);
        ai->dialog2 = obj("Dialog2", false, canvas);
        ai->dialog3 = obj("Dialog3", false, canvas);
        ai->animationDoorBase = basementDoor;
        ai->magicBalls = {obj("Ball1"), obj("Ball2")};
        ai->magicBtn = obj("MagicButton", true, canvas);
        ai->blood = obj("Blood", false, canvas);
        ai->deadPanel = obj("DeadPanel", false, canvas);
        ai->shotgunHand = gun;
        ai->shotgunPrefab = std::make_shared<GunTemplate>();
        ai->spawnPoint = obj("GunPoint");
        ai->spawnPoint->transform().setPosition({1, 0, 20});
        ai->barrierPotion = obj("BarrierPotion", false);
        ai->potion = obj("PotionTable");
        ai->iconStr = obj("StrengthIcon", false, canvas);
        ai->toBeConPanel = obj("ToBeContinued", false, canvas);
        ai->gameOverPanel = obj("GameOver", false, canvas);
        raycast->endFriend = ai;
    }

    // The cutscene's end: the friend comes into the scene.
    void wake() {
        friendObject->setActive(true);
        frame();
    }

    void frame() { world.step(1.0f / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(double s) { world.runGameSeconds(s); }
    // The game time one frame of 1/60 s real time covers at the current time scale.
    float frameGameTime() const { return world.timeScale() / 60.0f; }

    float distance() const {
        return glm::distance(player->transform().position(), friendObject->transform().position());
    }
    // Past the talk: he is leading.
    void startGuiding() {
        wake();
        seconds(EnemyAIControllerEnd::kTalkSeconds + 0.05);
    }
    // Places the player; volumes see the capsule at the next physics step.
    void putPlayer(Vec3 at) {
        player->transform().setPosition(at);
        frames(2);
    }
    // Runs until cond holds or the game seconds run out; true when it held.
    template <class F>
    bool until(F cond, double maxSeconds) {
        const double start = world.time().time;
        while (!cond()) {
            if (world.time().time - start > maxSeconds) return false;
            frame();
        }
        return true;
    }
};

}  // namespace final_fixture
