#pragma once
// A baked floor, the player's capsule and the friend with his agent, animator, body, sight and
// controller. Walls are solid to walking and to sight; glass is solid to walking only; a curtain
// blocks sight only while the friend patrols (it is in his obstructionMask, not in defoul).
#include "friend/EnemyAIController.h"
#include "friend/FieldOfView.h"
#include "player/PlayerController.h"

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSettings.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace enemy_fixture {

using namespace engine;

inline constexpr int kWallLayer = 0;     // "Default"
inline constexpr int kGlassLayer = 1;    // "TransparentFX"
inline constexpr int kCurtainLayer = 4;  // "Water"
inline constexpr int kPlayerLayer = 8;
inline constexpr int kFriendLayer = 9;
inline constexpr int kGroundLayer = 12;
inline constexpr uint32_t bit(int layer) { return 1u << layer; }

inline constexpr float kSceneChaseSpeed = 5;
inline constexpr float kPatrolSpeed = 1.5f;
inline constexpr float kWalkSpeed = 3.5f;
inline constexpr Vec3 kFriendStart{0, 0, -4};

// What a level's template builds: an empty object with a name and a tag.
class TaggedTemplate : public Template {
public:
    TaggedTemplate(std::string name, std::string tag) : name_(std::move(name)), tag_(std::move(tag)) {}
    SceneObject* build(World& world, SceneObject* parent) const override {
        SceneObject* o = world.createObject(name_, parent);
        o->setTag(tag_);
        return o;
    }
    std::string describe() const override { return "tagged template " + name_; }

private:
    std::string name_, tag_;
};

struct EnemyAITest : ::testing::Test {
    World world{1};
    SceneObject* player = nullptr;
    SceneObject* friendObject = nullptr;
    EnemyAIController* ai = nullptr;
    FieldOfView* fov = nullptr;
    NavAgent* agent = nullptr;
    Animator* anim = nullptr;
    CapsuleCollider* body = nullptr;
    SceneObject* mimicPoint = nullptr;
    std::shared_ptr<TaggedTemplate> mimic = std::make_shared<TaggedTemplate>("Mimic", "Mimic");

    SceneObject* solid(const char* name, Vec3 position, Vec3 size, int layer, bool isStatic = true) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(position);
        o->transform().setLocalScale(size);
        o->setLayer(layer);
        o->setStatic(isStatic);
        o->add<BoxCollider>();
        return o;
    }
    // Across z = 0 from x = -6 to 6, 3 high.
    SceneObject* wall(int layer, const char* name = "Wall") {
        return solid(name, {0, 1.5f, 0}, {12, 3, 0.4f}, layer, layer != kCurtainLayer);
    }

    void SetUp() override {
        resetStatics();
        solid("Floor", {0, -0.1f, 0}, {30, 0.2f, 30}, kGroundLayer);
        world.createObject("Navigation")->add<NavSettings>()->walkableLayers = {"Ground", "Default",
                                                                                "TransparentFX"};
    }
    void TearDown() override { resetStatics(); }
    static void resetStatics() {
        EnemyAIController::isPlayerHide = false;
        EnemyAIController::isGarden = false;
        EnemyAIController::isHouse = false;
        PlayerController::isFriendDead = false;
    }

    // Bakes what the test has built so far, then creates the player and the friend, facing +z.
    void start(Vec3 playerAt = {0, 0.9f, 4}) {
        NavBakeReport r = world.system<NavSystem>().bake();
        ASSERT_TRUE(r.ok) << r.error;
        mimicPoint = world.createObject("MimicPoint");
        mimicPoint->transform().setPosition({10, 0, 10});

        auto batch = world.deferCreation();
        player = world.createObject("Player");
        player->setTag("Player");
        player->setLayer(kPlayerLayer);
        player->transform().setPosition(playerAt);
        auto* capsule = player->add<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;

        friendObject = world.createObject("Friend");
        friendObject->setTag("AI");
        friendObject->setLayer(kFriendLayer);
        friendObject->transform().setPosition(kFriendStart);
        agent = friendObject->add<NavAgent>();
        agent->acceleration = 40;
        agent->angularSpeed = 0;  // keeps his forward where the test puts it
        anim = friendObject->add<Animator>();
        body = friendObject->add<CapsuleCollider>();
        fov = friendObject->add<FieldOfView>();
        fov->angle = 90;
        fov->radius = 10;
        fov->targetMask = bit(kPlayerLayer);
        ai = friendObject->add<EnemyAIController>();
        ai->movementSpeed = kWalkSpeed;
        ai->speedMonDefoul = kPatrolSpeed;
        ai->speedMonPlus = kSceneChaseSpeed;
        ai->obstructionMask = bit(kWallLayer) | bit(kCurtainLayer);
        ai->defoul = bit(kWallLayer);
        ai->mimicPr = mimic;
        ai->mimicPoint = mimicPoint;
        ai->player = player;
    }

    void frame() { world.step(1.0f / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Long enough for a sight check to run and the next frame to act on it.
    void lookAndAct() { frames(14); }
    void movePlayer(Vec3 to) { player->transform().setPosition(to); }
    int mimics() const { return int(world.findAllByTag("Mimic").size()); }
};

}  // namespace enemy_fixture
