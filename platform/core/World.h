#pragma once
// The running game: the objects of the loaded scene, time and the frame loop, the scheduler,
// the random source and the engine systems (physics, navigation, animation, ...).
//
// One frame, in order: pending onStart hooks; the physics steps the frame's game time owes
// (components' onPhysicsStep, then each system's physicsStep); onFrame; due delayed calls and
// routines; systems' frame; onLateFrame; systems' lateFrame; removals; systems' endOfFrame;
// end-of-frame actions (scene loads).
#include "platform/core/Component.h"
#include "platform/core/Profile.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class World;

// An engine facility that takes part in the frame. Created on first use by World::system<T>(),
// which needs T(World&); systems live as long as the world, across scene loads.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Lower runs first within each phase.
    virtual int order() const { return 0; }
    virtual void physicsStep(float dt) {}
    virtual void frame(float dt) {}
    virtual void lateFrame(float dt) {}
    virtual void endOfFrame() {}
    // Every object of the scene has just been removed.
    virtual void sceneCleared() {}
    // Where the frame statistics count this system's time.
    virtual profile::Category profileCategory() const { return profile::Category::GameLogic; }

private:
    friend class World;
    uint64_t phaseStamp_ = 0;
};

// Something that builds a copy of itself into the world: a template file, a scene object used as
// a template, or code in tests.
class Template {
public:
    virtual ~Template() = default;
    // Builds the copy, hooks deferred: the caller's CreationBatch runs them.
    virtual SceneObject* build(World& world, SceneObject* parent) const = 0;
    virtual std::string describe() const = 0;
};
using TemplateRef = std::shared_ptr<const Template>;

class World {
public:
    explicit World(uint32_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Time.
    const Time& time() const { return time_; }
    float deltaTime() const { return time_.deltaTime; }
    float timeScale() const { return time_.timeScale; }
    void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    Random& random() { return random_; }

    // One frame of realSeconds of real time (limited to Time::kMaxFrameRealTime).
    void step(float realSeconds);
    void runFrames(int frames, float realSecondsEach = 1.0f / 60.0f);
    // Whole frames of 1/60 s real time until the game time has advanced by at least seconds.
    void runGameSeconds(double seconds);

    // Objects.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // A copy of the template at a world position and rotation; its hooks run at once.
    SceneObject* instantiate(const Template& tmpl, Vec3 position, Quat rotation = quat::identity,
                             SceneObject* parent = nullptr);
    // Removal at the end of this frame (outside a frame: of the next one), or after a delay of
    // game time. Until then the object is still there and may be read.
    void remove(SceneObject* object, float delaySeconds = 0);
    void remove(Component* component);
    // Removes every object now, without waiting for the frame's end (scene changes, tests).
    void clear();

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // Active objects only, in hierarchy order.
    SceneObject* findByTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllByTag(std::string_view tag) const;
    SceneObject* findByName(std::string_view name) const;
    // "a/b/[2]/c" from the roots, inactive objects included; "#Tag/..." starts at the first
    // active object with that tag. Null when nothing is there.
    SceneObject* findPath(std::string_view path) const;
    template <class T>
    T* findComponent() const {
        for (auto& r : roots_)
            if (T* t = r->getInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents() const {
        std::vector<T*> out;
        findComponents(out);
        return out;
    }
    // The same into a list the caller keeps, so that a walk made every frame does not allocate.
    template <class T>
    void findComponents(std::vector<T*>& out) const {
        out.clear();
        for (auto& r : roots_) r->getAllInChildren<T>(out);
    }
    void forEachObject(const std::function<void(SceneObject&)>& fn) const;

    // Systems.
    template <class T>
    T& system() {
        auto it = systems_.find(typeid(T));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        addSystem(typeid(T), std::move(sys));
        return ref;
    }
    template <class T>
    T* findSystem() const {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Runs after this frame's removals (or at once, outside a frame).
    void atEndOfFrame(std::function<void()> action);
    bool inFrame() const { return inFrame_; }

    // While a batch is alive, new components wait for their onCreate and onEnable; when it ends they
    // run in creation order. Scene loading uses it so that every reference is set before any hook.
    class CreationBatch {
    public:
        explicit CreationBatch(World& w) : world_(&w) { ++w.batchDepth_; }
        CreationBatch(CreationBatch&& o) noexcept : world_(std::exchange(o.world_, nullptr)) {}
        CreationBatch(const CreationBatch&) = delete;
        ~CreationBatch() { finish(); }
        void finish();

    private:
        World* world_;
    };
    CreationBatch deferCreation() { return CreationBatch(*this); }

    // Verbose runs print loading and timing lines.
    bool verbose = false;

private:
    friend class SceneObject;
    friend class Component;

    struct Call {
        Ref<Component> owner;
        std::function<void()> fn;
        std::string key;
        double due;
        float period;
        uint64_t id;
        bool cancelled = false;
    };
    struct RoutineEntry {
        RoutineId id;
        Ref<Component> owner;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    struct TimedRemoval {
        Ref<SceneObject> object;
        double due;
    };

    void addSystem(std::type_index type, std::unique_ptr<WorldSystem> sys);
    void registerComponent(Component& c);
    void componentBecameLive(Component& c);  // object active in the scene now
    void objectActivated(SceneObject& o);
    void objectDeactivated(SceneObject& o);
    void runStarts();
    void forLiveComponents(const std::function<void(Component&)>& fn);
    void runCalls();
    void runRoutines();
    void processRemovals();
    void destroyObjectNow(SceneObject& o);
    void teardown(SceneObject& o);
    void teardown(Component& c);
    void stopRoutinesOf(const Component& c);
    void dropCallsOf(const Component& c);
    void physicsSteps();
    template <class F>
    void eachSystem(F&& f);

    Time time_;
    RoutineClock clock_;
    Random random_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Ref<Component>> live_;  // every component in the world, creation order
    std::vector<Ref<Component>> pendingCreate_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> removeObjects_;
    std::vector<Ref<Component>> removeComponents_;
    std::vector<TimedRemoval> timedRemovals_;
    std::vector<Call> calls_;
    std::vector<RoutineEntry> routines_;
    std::vector<std::function<void()>> endOfFrame_;
    std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemOrder_;
    uint64_t systemPhase_ = 0;
    uint64_t nextCallId_ = 1;
    RoutineId nextRoutineId_ = 1;
    uint64_t nextObjectId_ = 1;
    double physicsAccumulator_ = 0;
    int batchDepth_ = 0;
    bool inFrame_ = false;
};

}  // namespace engine
