/*
 * Drives a World through its public calls and checks when component hooks run, how game time
 * reaches frames, physics steps, delayed calls and routines, and what lookups return. Tests build
 * a world, attach a Recorder or Waiter, advance the clock with step, runFrames or runGameSeconds,
 * then compare what the component logged or counted. The recorder holds the test's log by pointer,
 * so the log is declared before the world. Most expected numbers come from 1/60 s frames and 50
 * physics steps per game second.
 */
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Recorder : Component {
    // Null until addRecorder sets it; say drops messages while it is null.
    std::vector<std::string>* log = nullptr;
    std::string name;
    int frames = 0, steps = 0;
    void say(const std::string& what) {
        if (log) log->push_back(name + ":" + what);
    }
    void onCreate() override { say("create"); }
    void onEnable() override { say("enable"); }
    void onStart() override { say("start"); }
    void onDisable() override { say("disable"); }
    void onRemove() override { say("remove"); }
    void onFrame() override { ++frames; }
    void onPhysicsStep() override { ++steps; }
    // Logs the game time in hundredths of a second. Adding 0.5 before the cast rounds to the
    // nearest: 0.516 s gives 51.6 + 0.5 = 52.1, logged as ping@52.
    void ping() { say("ping@" + std::to_string(int(world().time().time * 100 + 0.5))); }
};

size_t pings(const std::vector<std::string>& log) {
    size_t n = 0;
    for (auto& l : log) n += l.find(":ping@") != std::string::npos;
    return n;
}

// Creation is held back until batch goes out of scope at the return, so log and name are set
// before onCreate and onEnable run. Without the batch those first entries would meet a null log
// and be lost.
Recorder* addRecorder(World& w, SceneObject* o, std::vector<std::string>& log, std::string name) {
    auto batch = w.deferCreation();
    auto* r = o->add<Recorder>();
    r->log = &log;
    r->name = std::move(name);
    return r;
}

}  // namespace

TEST(World, HooksRunInLifecycleOrder) {
    std::vector<std::string> log;  // outlives the world, whose removal hooks write to it
    World w;
    auto* o = w.createObject("A");
    auto* r = addRecorder(w, o, log, "a");
    w.step(1 / 60.f);
    o->setActive(false);
    o->setActive(true);
    r->setEnabled(false);
    w.remove(o);
    w.step(1 / 60.f);
    // The two disables come from setActive(false) and setEnabled(false). Removing a component that
    // is already disabled adds remove without a third disable.
    EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:enable", "a:start", "a:disable", "a:enable", "a:disable",
                                             "a:remove"}));
}

TEST(World, ComponentOnInactiveObjectIsCreatedWhenFirstActivated) {
    std::vector<std::string> log;  // outlives the world, whose removal hooks write to it
    World w;
    auto* parent = w.createObject("P");
    auto* child = w.createObject("C", parent);
    parent->setActive(false);
    addRecorder(w, child, log, "c");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->activeInScene());
    parent->setActive(true);
    // There is no start entry because no step has run; onStart waits for the first one.
    EXPECT_EQ(log, (std::vector<std::string>{"c:create", "c:enable"}));
}

TEST(World, DisabledComponentGetsNoFramesOrSteps) {
    std::vector<std::string> log;  // outlives the world, whose removal hooks write to it
    World w;
    auto* r = addRecorder(w, w.createObject("A"), log, "a");
    w.runFrames(3);
    r->setEnabled(false);
    w.runFrames(3);
    EXPECT_EQ(r->frames, 3);
}

TEST(World, PhysicsStepsFollowGameTimeAtEveryScale) {
    // Sixty frames are one unscaled second, so scale 10 gives 10 game seconds and 500 steps. At
    // scale 100 six frames are 0.1 s, which is also 10 game seconds.
    struct Case {
        float scale;
        int frames;
        int steps;
    };
    // 1/60 s frames: 50 steps per game second.
    for (Case c : {Case{1, 60, 50}, Case{0, 60, 0}, Case{10, 60, 500}, Case{100, 6, 500}}) {
        std::vector<std::string> log;
        World w;
        auto* r = addRecorder(w, w.createObject("A"), log, "a");
        w.setTimeScale(c.scale);
        w.runFrames(c.frames);
        // One step of slack allows for rounding when the summed frame times end close to a step
        // boundary.
        EXPECT_NEAR(r->steps, c.steps, 1) << "time scale " << c.scale;
    }
}

TEST(World, AStalledFrameCountsAtMostAThirdOfASecond) {
    std::vector<std::string> log;  // outlives the world, whose removal hooks write to it
    World w;
    auto* r = addRecorder(w, w.createObject("A"), log, "a");
    w.step(5.0f);
    EXPECT_NEAR(w.time().time, 0.333, 1e-6);
    // 0.333 s holds 16 whole steps of 0.02 s (0.32 s); the remaining 0.013 s is too short for
    // another.
    EXPECT_EQ(r->steps, 16);
}

TEST(World, DelayedCallsWaitGameTimeAndSurviveDeactivation) {
    std::vector<std::string> log;  // outlives the world, whose removal hooks write to it
    World w;
    auto* o = w.createObject("A");
    auto* r = addRecorder(w, o, log, "a");
    log.clear();
    r->invoke(&Recorder::ping, 0.5f);
    w.setTimeScale(0);
    w.runFrames(100);
    EXPECT_EQ(pings(log), 0u) << "time scale 0 holds delays";
    w.setTimeScale(1);
    o->setActive(false);
    // 29 frames are 0.483 s, just short of the delay. The two after them reach 0.517 s, so the
    // check does not hang on how 30/60 compares with 0.5 after rounding. The object stays inactive
    // throughout.
    w.runFrames(29);
    EXPECT_EQ(pings(log), 0u);
    w.runFrames(2);
    EXPECT_EQ(pings(log), 1u);
}

TEST(World, RepeatingCallsKeepTheirRhythmInFastTime) {
    std::vector<std::string> log;  // outlives the world, whose removal hooks write to it
    World w;
    auto* r = addRecorder(w, w.createObject("A"), log, "a");
    log.clear();
    r->invokeRepeating(&Recorder::ping, 0.0f, 20.0f);
    w.setTimeScale(100);
    w.runGameSeconds(90.0);
    EXPECT_EQ(pings(log), 5u) << ::testing::PrintToString(log);  // at 0, 20, 40, 60 and 80
    r->cancelInvoke(&Recorder::ping);
    // Without the cancel, this stretch would add pings at 100, 120, 140, 160 and 180.
    w.runGameSeconds(100.0);
    EXPECT_EQ(pings(log), 5u);
}

namespace {
// The length of wakes shows how far the routine has got: 1 before the timed wait ends, 2 after it,
// 3 after the extra frame.
struct Waiter : Component {
    std::vector<double> wakes;
    Routine waitTwice() {
        wakes.push_back(world().time().time);
        co_await waitSeconds(0.2f);
        wakes.push_back(world().time().time);
        co_await nextFrame();
        wakes.push_back(world().time().time);
    }
};
}  // namespace

TEST(World, RoutinesRunToTheirFirstWaitAndResumeOnGameTime) {
    World w;
    auto* c = w.createObject("A")->add<Waiter>();
    c->startRoutine(c->waitTwice());
    // startRoutine itself runs the body up to the first co_await, so one time is recorded before
    // any frame.
    ASSERT_EQ(c->wakes.size(), 1u);
    // 11 frames are 0.183 s, short of the 0.2 s wait; the twelfth reaches it.
    w.runFrames(11);
    ASSERT_EQ(c->wakes.size(), 1u);
    w.runFrames(1);
    ASSERT_EQ(c->wakes.size(), 2u);
    EXPECT_GE(c->wakes[1], 0.2 - 1e-9);
    w.runFrames(1);
    EXPECT_EQ(c->wakes.size(), 3u);
}

TEST(World, RoutinesEndWhenTheirObjectIsDeactivated) {
    World w;
    auto* o = w.createObject("A");
    auto* c = o->add<Waiter>();
    c->startRoutine(c->waitTwice());
    o->setActive(false);
    o->setActive(true);
    // Half a second is well past the 0.2 s wait, so a routine that had merely been paused would
    // have recorded more wakes.
    w.runFrames(30);
    EXPECT_EQ(c->wakes.size(), 1u);
}

TEST(World, RemovalTakesEffectAtTheEndOfTheFrame) {
    World w;
    struct Remover : Component {
        bool sawItStill = false;
        void onFrame() override {
            if (SceneObject* t = world().findByName("Target")) {
                world().remove(t);
                // Asked right after remove in the same frame, so a non-null answer shows that the
                // object stays in place until the frame ends.
                sawItStill = world().findPath("Target") != nullptr;
            }
        }
    };
    auto* target = w.createObject("Target");
    // Turns false once its object is gone, which the raw pointer could not tell.
    Ref<SceneObject> ref(target);
    auto* rm = w.createObject("R")->add<Remover>();
    w.step(1 / 60.f);
    EXPECT_TRUE(rm->sawItStill);
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.findPath("Target"), nullptr);
}

TEST(World, LookupSeesActiveObjectsOnly) {
    World w;
    auto* a = w.createObject("Door");
    a->setTag("Door");
    auto* b = w.createObject("Hidden");
    auto* c = w.createObject("Inner", b);
    c->setTag("Door");
    // This hides the child c as well, though c was never switched off itself. Name and tag
    // searches skip both, while findPath still walks into them.
    b->setActive(false);
    EXPECT_EQ(w.findByTag("Door"), a);
    EXPECT_EQ(w.findAllByTag("Door").size(), 1u);
    EXPECT_EQ(w.findByName("Inner"), nullptr);
    EXPECT_EQ(w.findPath("Hidden/Inner"), c);
    // A path segment can be a child index in brackets or a tag after #. A segment that matches
    // nothing, or an index that is not a number, gives null.
    EXPECT_EQ(w.findPath("Hidden/[0]"), c);
    EXPECT_EQ(w.findPath("#Door"), a);
    EXPECT_EQ(w.findPath("Hidden/Nope"), nullptr);
    EXPECT_EQ(w.findPath("Hidden/[x]"), nullptr);
}

TEST(World, ComponentLookupOnObjectAndNearestParent) {
    World w;
    struct A : Component {};
    auto* root = w.createObject("Root");
    auto* mid = w.createObject("Mid", root);
    auto* leaf = w.createObject("Leaf", mid);
    auto* a = root->add<A>();
    EXPECT_EQ(leaf->get<A>(), nullptr);
    EXPECT_EQ(leaf->getInParent<A>(), a);
    auto* a2 = mid->add<A>();
    // The search goes upwards and stops at the first match, so the component on mid now hides the
    // one on root.
    EXPECT_EQ(leaf->getInParent<A>(), a2);
}

TEST(World, ARoutineStartedInAFrameCountsItsWaitFromThatFrame) {
    World w;
    struct Starter : Component {
        Waiter* waiter = nullptr;
        bool started = false;
        void onFrame() override {
            if (!started && world().time().frameCount == 3) {
                started = true;
                waiter->startRoutine(waiter->waitTwice());
            }
        }
    };
    auto* waiter = w.createObject("W")->add<Waiter>();
    w.createObject("S")->add<Starter>()->waiter = waiter;
    w.runFrames(3);
    ASSERT_EQ(waiter->wakes.size(), 1u);
    // The wait is measured from this time. Counted from one frame earlier, it would already end
    // within the 11 frames below.
    double start = waiter->wakes[0];
    w.runFrames(11);  // 11/60 s < 0.2 s
    EXPECT_EQ(waiter->wakes.size(), 1u);
    w.runFrames(1);
    ASSERT_EQ(waiter->wakes.size(), 2u);
    EXPECT_GE(waiter->wakes[1] - start, 0.2 - 1e-6);
}

TEST(World, ASystemCreatedDuringAPhaseRunsInThatPhaseOnce) {
    World w;
    struct Late : WorldSystem {
        explicit Late(World&) {}
        int frames = 0;
        void frame(float) override { ++frames; }
    };
    struct Early : WorldSystem {
        explicit Early(World& world) : w(world) {}
        World& w;
        int order() const override { return 5; }
        // The first call creates Late in the middle of the frame phase. Later calls return the
        // same instance, so its count goes on to 2 instead of starting again.
        void frame(float) override { w.system<Late>(); }
    };
    w.system<Early>();
    w.step(1 / 60.f);
    EXPECT_EQ(w.system<Late>().frames, 1);
    w.step(1 / 60.f);
    EXPECT_EQ(w.system<Late>().frames, 2);
}

// The world is built inside the death statement, so the whole scenario runs in the child process
// that is expected to die, and its error output must match the message. Without GAME_ASSERTS the
// test reports itself as skipped.
TEST(EngineChecks, ReachingThroughAReferenceToARemovedObjectStopsADebugBuild) {
#ifdef GAME_ASSERTS
    EXPECT_DEATH(
        {
            engine::World w{1};
            engine::Ref<engine::SceneObject> gone = w.createObject("Gone");
            w.remove(gone.get());
            w.runFrames(1);
            (void)gone->name();
        },
        "engine check failed: dereferencing a reference to a removed or unset object");
#else
    GTEST_SKIP() << "engine checks are compiled in Debug and sanitizer builds";
#endif
}
