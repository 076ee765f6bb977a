// The small scene components: the one-time light scare, the two visibility zones, timed and
// event removal, decoration removed by the difficulty and the menu's options, sounds, the hand
// picture, the fade bool and the launched body.
#include "WorldFixture.h"

#include "world/DebugBuildOnly.h"
#include "world/HitRB.h"
#include "world/Removal.h"
#include "world/ScareTriggers.h"
#include "world/Sounds.h"
#include "world/UiSwitches.h"

#include "platform/physics/PhysicsBody.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleEffect.h"
#include "platform/ui/Image.h"

using namespace engine;
using namespace world_fixture;

namespace {

// The zone's centre and the player's target share x and z. The target is 0.58 lower, at the height
// the player is walked to.
constexpr Vec3 kZone{4, 1.5f, 4};
constexpr Vec3 kInZone{4, 0.92f, 4};

// Keeps plain pointers to the walls for the checks, while the component under test receives its
// own list of references to the same renderers.
struct TriggerTest : WorldTest {
    std::vector<MeshRenderer*> renderers;

    // Appends to the member list and names the walls from Wall0 each time, so call it once per
    // test. A second call would add duplicates of both names.
    std::vector<Ref<MeshRenderer>> makeRenderers() {
        std::vector<Ref<MeshRenderer>> refs;
        for (int i = 0; i < 2; ++i) {
            renderers.push_back(world.createObject("Wall" + std::to_string(i))->add<MeshRenderer>());
            refs.push_back(renderers.back());
        }
        return refs;
    }
    // True only if every renderer matches, so allShown(false) means all are hidden and is not the
    // negation of allShown(true). With an empty list both are true, so makeRenderers() has to run
    // first.
    bool allShown(bool shown) const {
        for (MeshRenderer* r : renderers)
            if (r->enabled() != shown) return false;
        return true;
    }
};

TEST_F(TriggerTest, TheLightScareFiresOnlyAtThePlayersFirstEntry) {
    start(false);
    SceneObject* zone = volume("Scare", kZone);
    auto* scare = zone->add<JumpscareLightTrigger>();
    SceneObject* lamp = world.createObject("Lamp");
    auto* scream = world.createObject("Scream")->add<AudioSource>();
    scream->clip = silence(3);
    auto* dust = world.createObject("Dust")->add<ParticleEffect>();
    scare->light = lamp;
    scare->audioSource = scream;
    scare->particleSystem = dust;

    SceneObject* crate = point("Crate", kZone);
    // The small collider sits at the centre of the zone, so the overlap is certain and only the
    // check for the player can keep the scare from firing.
    crate->add<BoxCollider>()->size = Vec3(0.4f);
    steps(2);
    EXPECT_TRUE(lamp->activeSelf()) << "a crate is not the player";

    walkTo(kInZone);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_TRUE(scream->isPlaying());
    EXPECT_TRUE(dust->isPlaying());
    // The trigger's collider is switched off after firing, and this is what makes the scare happen
    // once.
    EXPECT_FALSE(zone->get<BoxCollider>()->enabled());

    // Puts the lamp, the scream and the dust back by hand, so a second firing would be visible in
    // any of them.
    scream->stop();
    dust->stop();
    lamp->setActive(true);
    walkTo(kPlayerStart);
    walkTo(kInZone);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_FALSE(scream->isPlaying());
    EXPECT_FALSE(dust->isPlaying());
}

// The first flag gives the state at the start, the second the state set on entry. With {true,
// true} the walls begin hidden, appear on entry and stay shown; with {true, false} they are hidden
// throughout.
struct ZoneCase {
    bool offStart;
    bool on;  // OnMeshRender only
};

TEST_F(TriggerTest, OnMeshRenderSetsItsRenderersOnceOnEntryAndNeverBack) {
    for (ZoneCase c : {ZoneCase{false, false}, ZoneCase{true, true}, ZoneCase{true, false}}) {
        SCOPED_TRACE(testing::Message() << "offStart " << c.offStart << " on " << c.on);
        // Each case builds its own level inside the loop, so walls and zones of an earlier case
        // cannot affect the next one.
        Level level;
        level.start(false);
        auto refs = std::vector<Ref<MeshRenderer>>{};
        std::vector<MeshRenderer*> walls;
        for (int i = 0; i < 2; ++i) {
            walls.push_back(level.world.createObject("Wall" + std::to_string(i))->add<MeshRenderer>());
            refs.push_back(walls.back());
        }
        auto* zone = level.volume("Zone", kZone)->add<OnMeshRender>();
        zone->meshRenderers = refs;
        zone->on = c.on;
        zone->offStart = c.offStart;
        level.frame();
        for (MeshRenderer* w : walls) EXPECT_EQ(w->enabled(), !c.offStart) << "at start";
        level.walkTo(kInZone);
        for (MeshRenderer* w : walls) EXPECT_EQ(w->enabled(), c.on) << "inside";
        level.walkTo(kPlayerStart);
        // Half a second of extra frames at 60 per second gives a late reversal time to show up.
        level.frames(30);
        for (MeshRenderer* w : walls) EXPECT_EQ(w->enabled(), c.on) << "after leaving";
    }
}

// Unlike OnMeshRender, this zone acts on both entry and exit, so the walls follow the player each
// time.
TEST_F(TriggerTest, TriggerZoneHidesItsRenderersOnlyWhileThePlayerIsInside) {
    start(false);
    auto* zone = volume("Zone", kZone)->add<TriggerZone>();
    zone->meshRenderers = makeRenderers();
    zone->offStart = true;
    frame();
    // Hidden at the start and hidden inside look the same, so the first entry proves little. The
    // exit that follows is the first moment the walls must appear.
    EXPECT_TRUE(allShown(false)) << "hidden at start";
    walkTo(kPlayerStart);
    walkTo(kInZone);
    EXPECT_TRUE(allShown(false));
    walkTo(kPlayerStart);
    EXPECT_TRUE(allShown(true));
    walkTo(kInZone);
    EXPECT_TRUE(allShown(false));
}

// Without the flag the walls start shown, which makes the hiding on the first entry directly
// visible.
TEST_F(TriggerTest, TriggerZoneWithoutOffStartShowsItsRenderersUntilEntered) {
    start(false);
    auto* zone = volume("Zone", kZone)->add<TriggerZone>();
    zone->meshRenderers = makeRenderers();
    frame();
    EXPECT_TRUE(allShown(true));
    walkTo(kInZone);
    EXPECT_TRUE(allShown(false));
}

TEST(Destroy, RemovesItsObjectAfterItsTimeAtEveryTimeScale) {
    for (float scale : {1.0f, 10.0f, 100.0f}) {
        SCOPED_TRACE(scale);
        World world{1};
        world.setTimeScale(scale);
        world.createObject("Smoke")->add<Destroy>()->time = 3;
        double gone = 0;
        // The limit of 10 game seconds ends the loop if the object is never removed, and the check
        // below then fails instead of the test hanging.
        while (world.findByName("Smoke") && gone < 10) {
            // The real step shrinks as the scale grows, so each step is always 1/60 s of game
            // time. At scale 100 it is 1/6000 s of real time, and about 180 steps make up the 3
            // seconds at every scale.
            world.step(1.0f / 600 / scale * 10);
            gone = world.time().time;
        }
        EXPECT_NEAR(gone, 3, 2.5 / 60) << "within two frames of 1/60 s of game time";
    }
}

TEST(Destroy, LeftToTheAnimationItStaysUntilTheEvent) {
    World world{1};
    auto* d = world.createObject("Debris")->add<Destroy>();
    d->isAnim = true;
    // Five game seconds pass without removal, so with isAnim set the object does not go on its
    // own. DestroyEvent() is then the way out, seen after the next step.
    world.runGameSeconds(5);
    ASSERT_NE(world.findByName("Debris"), nullptr);
    d->DestroyEvent();
    world.step(1.0f / 60);
    EXPECT_EQ(world.findByName("Debris"), nullptr);
}

// Each case: what the store holds when the level loads, and whether the object stays.
struct StoreCase {
    // All pairs are written before the object exists. An empty list stands for a store in which
    // nothing was saved.
    std::vector<std::pair<const char*, const char*>> stored;
    bool stays;
};

// Runs one removal component against many store contents. Each case has a new world, and the
// single step after creation is all the component gets to read the store and remove its object.
template <class C>
void expectStays(const std::vector<StoreCase>& cases) {
    for (const StoreCase& c : cases) {
        std::string what;
        for (auto [k, v] : c.stored) what += std::string(k) + "=" + v + " ";
        // Names the failing case by its stored pairs, such as "hard=true ".
        SCOPED_TRACE(what.empty() ? "nothing stored" : what);
        World world{1};
        for (auto [k, v] : c.stored) prefs(world).setString(k, v);
        world.createObject("Decoration")->add<C>();
        world.step(1.0f / 60);
        EXPECT_EQ(world.findByName("Decoration") != nullptr, c.stays);
    }
}

// The easy, normal and hard keys each remove the object when they hold exactly "true". An
// unrelated key has no effect, and "True" with a capital does not count as a chosen difficulty.
TEST(DestoryWhenHardExtreme, StaysOnlyInAnExtremeGameOrWhenNoDifficultyIsOn) {
    expectStays<DestoryWhenHardExtreme>({
        {{{"easy", "true"}}, false},
        {{{"normal", "true"}}, false},
        {{{"hard", "true"}}, false},
        {{{"extreme", "true"}, {"easy", "false"}, {"normal", "false"}, {"hard", "false"}}, true},
        {{{"invisibilityPointion", "true"}}, true},
        {{}, true},
        {{{"hard", "True"}}, true},
    });
}

// Removal needs an explicit "true", so a missing key or a different spelling leaves the blood in
// place.
TEST(HideBloodCheck, TheBloodGoesOnlyWhenTheOptionIsExactlyTrue) {
    expectStays<HideBloodCheck>({{{{"bloodHide", "true"}}, false},
                                 {{{"bloodHide", "false"}}, true},
                                 {{{"bloodHide", "TRUE"}}, true},
                                 {{}, true}});
}

// The opposite polarity to the blood option: here "false" removes the object, and a missing key
// keeps it.
TEST(SuperGraphicCheck, TheDecorationGoesOnlyWhenTheOptionIsExactlyFalse) {
    expectStays<SuperGraphicCheck>({{{{"SuperGraphic", "false"}}, false},
                                    {{{"SuperGraphic", "true"}}, true},
                                    {{{"SuperGraphic", ""}}, true},
                                    {{}, true}});
}

TEST(DebugBuildOnly, TheDeveloperButtonStaysOnlyInBuildsWithTheEngineChecksOn) {
    World world{1};
    world.createObject("ConsoleButton")->add<DebugBuildOnly>();
    world.step(1.0f / 60);
    // The expected value comes from the component's own constant, so the test holds in both kinds
    // of build, though each build checks only one of the two outcomes.
    EXPECT_EQ(world.findByName("ConsoleButton") != nullptr, DebugBuildOnly::kDebugBuild);
}

TEST(Sounds, ACollisionPlaysItsSound) {
    World world{1};
    SceneObject* floor = world.createObject("Floor");
    // The centre is half a unit down and the scale makes the floor one unit thick, which puts its
    // top at y = 0 under the can.
    floor->transform().setPosition({0, -0.5f, 0});
    floor->transform().setLocalScale({10, 1, 10});
    floor->setStatic(true);
    floor->add<BoxCollider>();
    SceneObject* can = world.createObject("Can");
    can->transform().setPosition({0, 1, 0});
    can->transform().setLocalScale(Vec3(0.3f));
    can->add<BoxCollider>();
    can->add<PhysicsBody>();
    auto* clang = can->add<AudioSource>();
    clang->clip = silence(3);
    can->add<PlayAudioCollision>()->audioSource = clang;
    // Checking during the fall rules out a sound that starts with the object instead of with the
    // contact.
    world.runGameSeconds(0.2);
    EXPECT_FALSE(clang->isPlaying()) << "still falling";
    world.runGameSeconds(1);
    EXPECT_TRUE(clang->isPlaying());
}

TEST(Sounds, TheNamedOperationsPlayTheirOwnSources) {
    World world{1};
    SceneObject* o = world.createObject("Radio");
    auto* one = world.createObject("One")->add<AudioSource>();
    auto* two = world.createObject("Two")->add<AudioSource>();
    // Both sources share one clip, so only the playing state of each source can tell which
    // operation ran.
    one->clip = two->clip = silence();
    o->add<PlayOnlySound>()->audioSource = one;
    o->add<PlayOnlySoundTwo>()->audioSource = two;
    o->get<PlayOnlySoundTwo>()->playSoundTwo();
    EXPECT_FALSE(one->isPlaying());
    EXPECT_TRUE(two->isPlaying());
    o->get<PlayOnlySound>()->playSound();
    EXPECT_TRUE(one->isPlaying());
}

TEST(HandUIScript, TheHandGoesOffForHalfASecond) {
    World world{1};
    SceneObject* o = world.createObject("Hand");
    auto* image = o->add<Image>();
    auto* hand = o->add<HandUIScript>();
    // The image is never assigned to the script, so the script has to find it on its own object.
    // This step lets it start before the call.
    world.step(1.0f / 60);
    hand->disableHand();
    EXPECT_FALSE(image->enabled());
    // Samples 0.05 s before the end of the pause and then 0.05 s after it, so the return must fall
    // within that tenth of a second.
    world.runGameSeconds(HandUIScript::kOffSeconds - 0.05);
    EXPECT_FALSE(image->enabled());
    world.runGameSeconds(0.1);
    EXPECT_TRUE(image->enabled());
}

TEST(AllCountersScript, TwoQuickFadesReturnTheBoolToItsFirstValue) {
    World world{1};
    SceneObject* o = world.createObject("Counters");
    auto* anim = o->add<Animator>();
    auto* counters = o->add<AllCountersScript>();
    world.step(1.0f / 60);
    // Nothing assigns the animator, so this confirms the script found the one beside it before
    // Fade() relies on it.
    ASSERT_EQ(counters->animator.get(), anim);
    // Fade() flips the bool instead of setting it, so the expectations are relative to the value
    // read here.
    const bool first = anim->getBool("fade");
    counters->Fade();
    EXPECT_EQ(anim->getBool("fade"), !first);
    counters->Fade();
    EXPECT_EQ(anim->getBool("fade"), first);
}

TEST(HitRB, TheBodyIsLaunchedOnceAwayFromTheViewerAtEveryTimeScale) {
    for (float scale : {1.0f, 10.0f, 100.0f}) {
        SCOPED_TRACE(scale);
        World world{1};
        world.setTimeScale(scale);
        SceneObject* viewer = world.createObject("Camera");
        // The body finds its viewer by this tag, as the check of playerCam below confirms.
        viewer->setTag("MainCamera");
        viewer->transform().setEulerAngles({0, 90, 0});  // looking along +x
        viewer->add<Camera>();
        SceneObject* o = world.createObject("Bottle");
        o->transform().setPosition({0, 5, 0});
        o->add<BoxCollider>()->size = Vec3(0.2f);
        auto* body = o->add<PhysicsBody>();
        body->mass = 50;
        // Without gravity the vertical speed stays at zero and the later comparison sees only what
        // the launch itself did.
        body->useGravity = false;
        auto* hit = o->add<HitRB>();
        hit->rigidbody = body;

        while (world.time().fixedTime == 0) world.step(Time::kFixedStep / scale / 4);  // to the first physics step
        EXPECT_EQ(hit->playerCam.get(), viewer->get<Camera>());
        const Vec3 launched = body->velocity();
        // A force acting for one physics step changes the speed by force times step over mass. The
        // fixed step does not depend on the time scale, so the same speed is expected at 1, 10 and
        // 100.
        EXPECT_NEAR(launched.x, HitRB::kForce * Time::kFixedStep / body->mass, 0.05f);
        EXPECT_NEAR(launched.y, 0, 1e-3f);
        EXPECT_NEAR(launched.z, 0, 1e-3f);
        // If the force were applied again on later steps, the speed would keep growing during this
        // half second.
        world.runGameSeconds(0.5);
        EXPECT_NEAR(body->velocity().x, launched.x, 0.05f) << "the force was spent in one step";
    }
}

}  // namespace
