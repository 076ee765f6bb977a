#pragma once
// A baked floor with the player (capsule, controller, look, camera), the canvas with the controls
// fader and its stick, the friend with his agent, animator, body and controller, and helpers to
// place trigger volumes and walk the player into them. Walking is by placing the player: the
// volumes see the capsule where it stands at the next physics step. "Controls hidden" reads as the
// fader's stick being off, as a player finds it.
#include "../friend/EnemyAIFixture.h"

#include "friend/EnemyAIController.h"
#include "menus/UIElementsFade.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "world/Teleport.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/visual/Camera.h"
#include "platform/ui/Joystick.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace world_fixture {

using namespace engine;

inline constexpr Vec3 kPlayerStart{0, 0.92f, -6};
inline constexpr Vec3 kFriendStart{-6, 0, -6};
inline constexpr int kGroundLayer = 12;

// Silence of the given length: sources play only with a clip.
inline std::shared_ptr<const AudioClip> silence(float seconds = 1) {
    auto a = std::make_shared<AudioClip>();
    a->samples.assign(size_t(44100 * seconds), 0.0f);
    return a;
}

using enemy_fixture::TaggedTemplate;

struct Level {
    World world{1};
    SceneObject* player = nullptr;
    SceneObject* cameraObject = nullptr;
    CharacterMover* mover = nullptr;
    PlayerController* pc = nullptr;
    CameraController* look = nullptr;
    UIElementsFade* fader = nullptr;
    Joystick* stick = nullptr;
    SceneObject* friendObject = nullptr;
    EnemyAIController* ai = nullptr;
    NavAgent* agent = nullptr;
    Animator* friendAnim = nullptr;

    Level() { resetStatics(); }
    ~Level() { resetStatics(); }
    static void resetStatics() {
        Teleport::canGo = false;
        EnemyAIController::isPlayerHide = false;
        EnemyAIController::isGarden = false;
        EnemyAIController::isHouse = false;
        PlayerController::isFriendDead = false;
    }

    SceneObject* point(const std::string& name, Vec3 at, Vec3 euler = Vec3(0)) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(at);
        o->transform().setEulerAngles(euler);
        return o;
    }
    SceneObject* volume(const std::string& name, Vec3 at, Vec3 size = {2, 3, 2}) {
        SceneObject* o = point(name, at);
        auto* c = o->add<BoxCollider>();
        c->size = size;
        c->isTrigger = true;
        return o;
    }

    // The floor, baked, then the player, the canvas and (unless told otherwise) the friend, whose
    // creation allows the passages.
    void start(bool withFriend = true) {
        SceneObject* floor = point("Floor", {0, -0.5f, 0});
        floor->transform().setLocalScale({40, 1, 40});
        floor->setLayer(kGroundLayer);
        floor->setStatic(true);
        floor->add<BoxCollider>();
        world.createObject("Navigation")->add<NavSettings>()->walkableLayers = {"Ground"};
        NavBakeReport r = world.system<NavSystem>().bake();
        ASSERT_TRUE(r.ok) << r.error;

        auto batch = world.deferCreation();
        player = point("Player", kPlayerStart);
        player->setTag("Player");
        player->setLayer(8);
        cameraObject = world.createObject("Camera", player);
        cameraObject->setTag("MainCamera");
        cameraObject->transform().setLocalPosition({0, 0.8f, 0});
        cameraObject->add<Camera>();
        mover = player->add<CharacterMover>();
        mover->radius = 0.4f;
        mover->height = 1.8f;
        pc = player->add<PlayerController>();
        pc->m_CharacterController = mover;
        look = player->add<CameraController>();
        look->m_Camera = cameraObject;

        SceneObject* canvas = world.createObject("Canvas_[dont_rename]");
        fader = canvas->add<UIElementsFade>();
        SceneObject* stickObject = world.createObject("Stick", canvas);
        stick = stickObject->add<Joystick>();
        fader->joystick = stickObject;

        if (!withFriend) return;
        friendObject = point("Friend", kFriendStart);
        friendObject->setTag("AI");
        friendObject->setLayer(9);
        agent = friendObject->add<NavAgent>();
        friendAnim = friendObject->add<Animator>();
        friendObject->add<CapsuleCollider>()->radius = 0.3f;
        ai = friendObject->add<EnemyAIController>();
        ai->player = player;
    }

    void frame(float realSeconds = 1.0f / 60) { world.step(realSeconds); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(Time::kFixedStep);
    }
    void walkTo(Vec3 at) {
        player->transform().setPosition(at);
        steps(2);
    }
    bool controlsHidden() const { return !stick->enabled(); }
    // Game seconds from now until the condition holds (at most `limit`), in frames of 1/60 s of
    // game time whatever the time scale.
    template <class F>
    double secondsUntil(F&& done, double limit = 10) {
        const double start = world.time().time;
        const float real = 1.0f / 60 / std::max(world.timeScale(), 1.0f);
        while (!done() && world.time().time - start < limit) frame(real);
        return world.time().time - start;
    }
};

struct WorldTest : ::testing::Test, Level {};

inline bool near(Vec3 a, Vec3 b, float tol = 1e-3f) { return glm::distance(a, b) < tol; }

}  // namespace world_fixture
