// The ritual cutscene's events as its animation calls them: the glows put out in order, the
// effects and sounds, the window bursting with real bodies, and the hand-off to the final chase
// with the view held on the friend's head for one second at time scales 1, 10 and 100.
#include "world/FinalCutScane.h"

#include "tests/friend/FinalFixture.h"
#include "tests/interaction/InteractionFixture.h"

#include "platform/visual/ParticleEffect.h"

#include <gtest/gtest.h>

using namespace engine;
using State = EnemyAIControllerEnd::State;

namespace {

// A body that drifts only by the forces it is given.
SceneObject* loose(World& w, const std::string& name, Vec3 at) {
    SceneObject* o = w.createObject(name);
    o->transform().setPosition(at);
    // Boxes this small, set a unit or more apart, do not touch one another, so no contact disturbs
    // the measured velocities.
    o->transform().setLocalScale(Vec3(0.2f));
    o->add<BoxCollider>();
    o->add<PhysicsBody>()->useGravity = false;
    return o;
}

constexpr Vec3 kChaseStart{-8, 0.92f, 5};

// The ritual room beside the basement; the cutscene hands over to the final-night friend.
struct Ritual : final_fixture::Basement {
    SceneObject* scene = nullptr;
    FinalCutScane* cut = nullptr;
    // Plain pointers to the same effects that cut is given, so the tests can look at each one
    // directly.
    std::vector<ParticleEffect*> glows, rites;

    Ritual() {
        // Between the ritual and the chase's start: the placement must not be stopped by it.
        solid("Wall", {-4, 1.5f, 2.5f}, {0.4f, 3, 12});
        bake();
        // The returned object lives until the constructor ends, so the wiring of cut's fields
        // below falls inside one batch.
        auto batch = world.deferCreation();
        scene = world.createObject("Cutscene");
        // Kept off until begin(), so the cutscene comes on with its fields already filled in.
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
        // The order of this list matters: falseParSys puts the glows out from index 0 upwards.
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
        cut->windowCr = obj("WindowBroken", false);
        cut->wand = loose(world, "Wand", {6, 2, 6});
        // Hidden at first, so that the burst test can see crashWindow bring it on.
        cut->wand->setActive(false);
        cut->player = player;
        cut->playerCam = cam;
        cut->friend2 = friendObject;
        cut->friendHead = head;
        cut->playerPos = world.createObject("PlayerPos");
        cut->playerPos->transform().setPosition(kChaseStart);
        cut->friendDoorOpenPoints = obj("FriendDoors", false);
        cut->cam = world.createObject("CutsceneCamera", scene);
        // The loop runs over the addresses of three fields, giving each its own sound, so that one
        // playing does not make another look as if it were.
        for (auto* s : {&cut->WindowsCrash, &cut->magic, &cut->puk}) *s = fixture::sound(world, "Sound");
    }

// Healing ball used with five balls: the cutscene object comes on.
    void begin() {
        scene->setActive(true);
        for (auto* g : glows) g->play();
        // One step gives the newly active cutscene a frame before a test calls its events.
        world.step(1.0f / 60);
    }
};

}  // namespace

TEST(FinalCutScane, FiveCallsPutTheFiveGlowsOutInOrderAndASixthChangesNothing) {
    Ritual r;
    r.begin();
    // The fixture never sets this field, so the cutscene has to find the fade by itself.
    EXPECT_EQ(r.cut->uiElementsFade.get(), r.fade);
    for (int call = 1; call <= 6; ++call) {
        r.cut->falseParSys();
        // The counter goes on to 6 even though there is no sixth glow to put out.
        EXPECT_EQ(r.cut->plusB, call);
        // After call 2, for example, glows 0 and 1 are out and 2 to 4 still play.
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
    // Moves the clip off its start; otherwise a second call that failed to rewind could go
    // unnoticed.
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
    // A separate reference to the window, which tests false once the object has been destroyed.
    // That is checked after the step, while the two objects that come on are checked straight
    // after the call.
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
        // What is left after removing the forward part must be near zero: the shards neither fall
        // nor spread sideways.
        EXPECT_NEAR(glm::length(v - glm::dot(v, forward) * forward), 0.0f, 0.05f);
    }
    const Vec3 w = r.cut->wand->get<PhysicsBody>()->velocity();
    EXPECT_NEAR(glm::dot(w, left), FinalCutScane::kWandForce * Time::kFixedStep, 0.2f);
    // With a yaw of 90 degrees the object's right is -z, so its left is +z.
    EXPECT_NEAR(left.z, 1.0f, 1e-5f) << "the cutscene's own left, not the world's";
}

// The parameter is the time scale. The hold is measured in game time, so the same second must come
// out at each of them.
struct ChaseAtScale : ::testing::TestWithParam<float> {};
INSTANTIATE_TEST_SUITE_P(TimeScales, ChaseAtScale, ::testing::Values(1.0f, 10.0f, 100.0f));

TEST_P(ChaseAtScale, TheChaseBeginsWithTheViewHeldOnTheFriendsHeadForOneSecond) {
    Ritual r;
    r.begin();
    // Starts the ritual effects, so that finding them stopped after the hand-off means something.
    // The faded-out interface and the heal flag below are set for the same reason.
    r.cut->ritual();
    r.world.setTimeScale(GetParam());
    r.fade->FadeHide();  // as the healing ball left them
    r.raycast->heal = true;
    const double start = r.world.time().time;
    // The checks that follow run before any step, so the whole hand-off has to happen within this
    // one call.
    r.cut->onPlayerChase();
    EXPECT_FALSE(r.pc->enabled());
    EXPECT_FALSE(r.look->enabled());
    EXPECT_TRUE(r.cut->friend2->activeSelf());
    EXPECT_TRUE(r.cut->friendDoorOpenPoints->activeSelf());
    EXPECT_TRUE(r.turn->enabled());
    EXPECT_EQ(r.turn->target.get(), r.head);
    EXPECT_EQ(r.ai->state(), State::Waiting) << "the final-night friend begins his talk";
    EXPECT_TRUE(r.ai->dialog->activeSelf());
    EXPECT_FALSE(r.raycast->enabled());
    EXPECT_FALSE(r.raycast->heal) << "the healing ball seen last is forgotten";
    EXPECT_EQ(r.fade->state(), UIElementsFade::State::Showing);
    EXPECT_FALSE(r.cut->cam->activeSelf());
    EXPECT_EQ(r.player->transform().position(), kChaseStart) << "placed beyond the wall";
    EXPECT_TRUE(r.mover->enabled());
    for (auto* e : r.rites) EXPECT_FALSE(e->isPlaying());

    // Taken once, which relies on his head staying where it is during the hold.
    const Vec3 head = r.cut->friendHead->transform().position();
    // The limit of 5 game seconds ends the loop if control never comes back, and the bounds below
    // then fail.
    while (!r.pc->enabled() && r.world.time().time - start < 5) {
        r.world.step(1.0f / 60);
        // Once control is back the view is free again, so the checks on the held view must not run
        // for this frame.
        if (r.pc->enabled()) break;
        EXPECT_FALSE(r.look->enabled());
        const Vec3 toHead = glm::normalize(head - r.cam->transform().position());
        EXPECT_GT(glm::dot(r.cam->transform().forward(), toHead), 0.999f) << "the view is held on his head";
    }
    const double held = r.world.time().time - start;
    EXPECT_GE(held, FinalCutScane::kHoldOnFriendSeconds - 1e-3);
    // The hold can only end on a frame, so it may run over by one frame's game time. At scale 100
    // a step of 1/60 s would be about 1.67 game seconds if nothing capped it, longer than the hold
    // itself.
    EXPECT_LE(held, FinalCutScane::kHoldOnFriendSeconds + r.frameGameTime() + 1e-3);
    EXPECT_TRUE(r.look->enabled());
    EXPECT_FALSE(r.turn->enabled());
}
