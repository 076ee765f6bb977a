// The ritual cutscene's events as its animation calls them: the glows put out in order, the
// effects and sounds, the window bursting with real bodies, and the hand-off to the final chase
// with the view held on the friend's head for one second at time scales 1, 10 and 100.
#include "world/FinalCutScane.h"

#include "menus/UIElementsFade.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "player/RotateToObject.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/ParticleEffect.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>

using namespace engine;

namespace {

std::shared_ptr<const AudioClip> silence() {
    static auto c = [] {
        auto a = std::make_shared<AudioClip>();
        a->samples.assign(44100, 0.0f);
        return a;
    }();
    return c;
}

// A body that drifts only by the forces it is given.
SceneObject* loose(World& w, const std::string& name, Vec3 at) {
    SceneObject* o = w.createObject(name);
    o->transform().setPosition(at);
    o->transform().setLocalScale(Vec3(0.2f));
    o->add<BoxCollider>();
    o->add<PhysicsBody>()->useGravity = false;
    return o;
}

constexpr Vec3 kPlayerPos{-8, 0.92f, 5};

struct Ritual {
    World world{1};
    SceneObject* player = nullptr;
    CharacterMover* mover = nullptr;
    PlayerController* pc = nullptr;
    CameraController* look = nullptr;
    SceneObject* cam = nullptr;
    RotateToObject* turn = nullptr;
    UIElementsFade* fade = nullptr;
    SceneObject* scene = nullptr;
    FinalCutScane* cut = nullptr;
    std::vector<ParticleEffect*> glows, rites;

    Ritual() {
        auto batch = world.deferCreation();
        SceneObject* floor = world.createObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->transform().setLocalScale({40, 1, 40});
        floor->add<BoxCollider>();
        // Between the ritual and the chase's start: the placement must not be stopped by it.
        SceneObject* wall = world.createObject("Wall");
        wall->transform().setPosition({-4, 1.5f, 2.5f});
        wall->transform().setLocalScale({0.4f, 3, 12});
        wall->add<BoxCollider>();

        player = world.createObject("Player");
        player->setTag("Player");
        player->transform().setPosition({0, 0.92f, 0});
        mover = player->add<CharacterMover>();
        mover->radius = 0.4f;
        mover->height = 1.8f;
        pc = player->add<PlayerController>();
        pc->m_CharacterController = mover;
        look = player->add<CameraController>();
        cam = world.createObject("Camera", player);
        cam->setTag("MainCamera");
        cam->transform().setLocalPosition({0, 1, 0});
        turn = cam->add<RotateToObject>();
        turn->setEnabled(false);
        fade = world.createObject("Canvas_[dont_rename]")->add<UIElementsFade>();

        scene = world.createObject("Cutscene");
        scene->setActive(false);
        scene->transform().setLocalEulerAngles({0, 90, 0});  // forward +x, right -z
        cut = scene->add<FinalCutScane>();
        auto* fadeClip = world.createObject("Fade", scene)->add<ClipPlayer>();
        fadeClip->defaultClip = "fadeCutscane";
        fadeClip->clips = {"fadeCutscane"};
        cut->animation = fadeClip;
        auto* put = world.createObject("BallPut", scene)->add<ClipPlayer>();
        put->defaultClip = "put";
        put->clips = {"put"};
        cut->mbPut = put;
        for (int i = 0; i < 5; ++i) {
            glows.push_back(world.createObject("Glow" + std::to_string(i), scene)->add<ParticleEffect>());
            cut->particleSystems.emplace_back(glows.back());
        }
        for (int i = 0; i < 2; ++i) {
            rites.push_back(world.createObject("Rite" + std::to_string(i), scene)->add<ParticleEffect>());
            cut->particleSystemsRit.emplace_back(rites.back());
        }
        for (int i = 0; i < 3; ++i) cut->windowsCrash.emplace_back(loose(world, "Shard" + std::to_string(i), {6, 2, float(i)}));
        cut->window = world.createObject("Window");
        cut->windowCr = world.createObject("WindowBroken");
        cut->windowCr->setActive(false);
        cut->wand = loose(world, "Wand", {6, 2, 6});
        cut->wand->setActive(false);
        cut->player = player;
        cut->playerCam = cam;
        cut->friend2 = world.createObject("Friend2");
        cut->friend2->setActive(false);
        cut->friend2->transform().setPosition({-8, 0, 12});
        cut->friendHead = world.createObject("Head", cut->friend2.get());
        cut->friendHead->transform().setLocalPosition({0, 1.7f, 0});
        cut->playerPos = world.createObject("PlayerPos");
        cut->playerPos->transform().setPosition(kPlayerPos);
        cut->friendDoorOpenPoints = world.createObject("FriendDoors");
        cut->friendDoorOpenPoints->setActive(false);
        cut->cam = world.createObject("CutsceneCamera", scene);
        for (auto* s : {&cut->WindowsCrash, &cut->magic, &cut->puk}) {
            auto* source = world.createObject("Sound", scene)->add<AudioSource>();
            source->clip = silence();
            *s = source;
        }
    }

    // Healing ball used with five balls: the cutscene object comes on.
    void begin() {
        scene->setActive(true);
        for (auto* g : glows) g->play();
        world.step(1.0f / 60);
    }
    float frameGameTime() const { return world.timeScale() / 60.0f; }
};

}  // namespace

TEST(FinalCutScane, FiveCallsPutTheFiveGlowsOutInOrderAndASixthChangesNothing) {
    Ritual r;
    r.begin();
    EXPECT_EQ(r.cut->uiElementsFade.get(), r.fade);
    for (int call = 1; call <= 6; ++call) {
        r.cut->falseParSys();
        EXPECT_EQ(r.cut->plusB, call);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(r.glows[size_t(i)]->isPlaying(), i >= call) << "call " << call << ", glow " << i;
    }
}

TEST(FinalCutScane, TheTimelinesEffectsAndSounds) {
    Ritual r;
    r.begin();
    r.cut->fade();
    EXPECT_TRUE(r.cut->animation->isPlaying("fadeCutscane"));

    r.cut->putMB();
    EXPECT_TRUE(r.cut->puk->isPlaying());
    r.cut->mbPut->setClipTime(0.5f);
    r.cut->putMB();
    EXPECT_TRUE(r.cut->mbPut->isPlaying("put"));
    EXPECT_EQ(r.cut->mbPut->clipTime(), 0.0f) << "each ball's placing starts from the beginning";

    r.cut->ritual();
    for (auto* e : r.rites) EXPECT_TRUE(e->isPlaying());
    r.cut->WindowsCrashPlay();
    EXPECT_TRUE(r.cut->WindowsCrash->isPlaying());
    r.cut->magicAudioPlay();
    EXPECT_TRUE(r.cut->magic->isPlaying());
    r.cut->magicAudioStop();
    EXPECT_FALSE(r.cut->magic->isPlaying());
}

TEST(FinalCutScane, TheWindowBurstsOutwardsAndFlingsTheWandToTheLeft) {
    Ritual r;
    r.begin();
    Ref<SceneObject> window = r.cut->window;
    r.cut->crashWindow();
    EXPECT_TRUE(r.cut->windowCr->activeSelf());
    EXPECT_TRUE(r.cut->wand->activeSelf());
    r.world.step(Time::kFixedStep);
    EXPECT_FALSE(window);
    // One step of an ordinary force on a body of 1 kg: a change of force x 0.02 s.
    const Vec3 forward = r.scene->transform().forward();
    const Vec3 left = -r.scene->transform().right();
    for (auto& shard : r.cut->windowsCrash) {
        const Vec3 v = shard->get<PhysicsBody>()->velocity();
        EXPECT_NEAR(glm::dot(v, forward), FinalCutScane::kShardForce * Time::kFixedStep, 0.05f);
        EXPECT_NEAR(glm::length(v - glm::dot(v, forward) * forward), 0.0f, 0.05f);
    }
    const Vec3 w = r.cut->wand->get<PhysicsBody>()->velocity();
    EXPECT_NEAR(glm::dot(w, left), FinalCutScane::kWandForce * Time::kFixedStep, 0.2f);
    EXPECT_NEAR(left.z, 1.0f, 1e-5f) << "the cutscene's own left, not the world's";
}

struct ChaseAtScale : ::testing::TestWithParam<float> {};
INSTANTIATE_TEST_SUITE_P(TimeScales, ChaseAtScale, ::testing::Values(1.0f, 10.0f, 100.0f));

TEST_P(ChaseAtScale, TheChaseBeginsWithTheViewHeldOnTheFriendsHeadForOneSecond) {
    Ritual r;
    r.begin();
    r.cut->ritual();
    r.world.setTimeScale(GetParam());
    r.fade->FadeHide();  // as the healing ball left them
    const double start = r.world.time().time;
    r.cut->onPlayerChase();
    EXPECT_FALSE(r.pc->enabled());
    EXPECT_FALSE(r.look->enabled());
    EXPECT_TRUE(r.cut->friend2->activeSelf());
    EXPECT_TRUE(r.cut->friendDoorOpenPoints->activeSelf());
    EXPECT_TRUE(r.turn->enabled());
    EXPECT_EQ(r.turn->target.get(), r.cut->friendHead.get());
    EXPECT_EQ(r.fade->state(), UIElementsFade::State::Showing);
    EXPECT_FALSE(r.cut->cam->activeSelf());
    EXPECT_EQ(r.player->transform().position(), kPlayerPos) << "placed beyond the wall";
    EXPECT_TRUE(r.mover->enabled());
    for (auto* e : r.rites) EXPECT_FALSE(e->isPlaying());

    const Vec3 head = r.cut->friendHead->transform().position();
    while (!r.pc->enabled() && r.world.time().time - start < 5) {
        r.world.step(1.0f / 60);
        if (r.pc->enabled()) break;
        EXPECT_FALSE(r.look->enabled());
        const Vec3 toHead = glm::normalize(head - r.cam->transform().position());
        EXPECT_GT(glm::dot(r.cam->transform().forward(), toHead), 0.999f) << "the view is held on his head";
    }
    const double held = r.world.time().time - start;
    EXPECT_GE(held, FinalCutScane::kHoldOnFriendSeconds - 1e-3);
    EXPECT_LE(held, FinalCutScane::kHoldOnFriendSeconds + r.frameGameTime() + 1e-3);
    EXPECT_TRUE(r.look->enabled());
    EXPECT_FALSE(r.turn->enabled());
}
