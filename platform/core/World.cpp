/*
 * Runs the scene frame by frame and owns its objects, systems, delayed calls and routines. step()
 * sets the clocks, then passes control through component hooks, physics steps, calls, routines and
 * systems, and carries out the queued removals near the end. Hooks can create or remove things
 * while a list is being walked, so walks go by index or look entries up again, and deletion is
 * mostly put off by marking or queueing. Components are reached through Ref handles that become
 * null once their target is gone. The created_, enabledHookSent_ and started_ flags on a component
 * keep its hooks paired and in order.
 */
#include "platform/core/World.h"

#include <algorithm>

namespace engine {

World::World(uint32_t seed) : random_(seed) {}

// clear() comes first because removal hooks and sceneCleared() may still use the systems. The raw
// pointers in systemOrder_ go before the owners in systems_, so none is left dangling.
World::~World() {
    clear();
    systemOrder_.clear();
    systems_.clear();
}

// Calls every system in order, including systems created while the list is walked (a system may
// create another one, which joins the same phase); each runs once. A stamp per phase keeps it free
// of allocation.
template <class F>
void World::eachSystem(F&& f) {
    // Incremented before use, so a phase number is at least 1 and never equals the initial stamp 0
    // of a new system.
    uint64_t phase = ++systemPhase_;
    for (size_t i = 0; i < systemOrder_.size(); ++i) {
        WorldSystem* s = systemOrder_[i];
        if (s->phaseStamp_ == phase) continue;
        s->phaseStamp_ = phase;
        size_t before = systemOrder_.size();
        profile::Scope timing(s->profileCategory());
        // Example: A (order 0) and C (order 10) exist, and C creates B (order 5) while it runs.
        // The list becomes A, B, C and the index wraps from size_t(-1) to 0. A and C are skipped
        // by their stamps, and B runs.
        f(*s);
        // A new system may have been sorted in before this one: walk again from the start.
        if (systemOrder_.size() != before) i = size_t(-1);
    }
}

void World::addSystem(std::type_index type, std::unique_ptr<WorldSystem> sys) {
    WorldSystem* raw = sys.get();
    systems_.emplace(type, std::move(sys));
    systemOrder_.push_back(raw);
    // The stable sort keeps systems of equal order() in the order they were created.
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](WorldSystem* a, WorldSystem* b) { return a->order() < b->order(); });
}

// --- objects -------------------------------------------------------------------------------

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    // The object's parent link and the transform's must agree, because world poses walk the
    // transform links alone.
    raw->parent_ = parent;
    raw->transform_.parent_ = parent ? &parent->transform_ : nullptr;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    return raw;
}

// Builds the copy inside a batch so that the pose is set before any hook can read it. If an outer
// batch is open, the hooks wait for that one instead of running before the return.
SceneObject* World::instantiate(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent) {
    CreationBatch batch(*this);
    SceneObject* obj = tmpl.build(*this, parent);
    // The batch's destructor still finishes the batch on this early return, so the depth count
    // stays balanced.
    if (!obj) return nullptr;
    obj->transform().setPosition(position);
    obj->transform().setRotation(rotation);
    // Finished explicitly so the hooks have run when the caller gets the object. The destructor's
    // second call then does nothing.
    batch.finish();
    return obj;
}

// A component is listed in live_ even if its object is inactive; its hooks then wait until
// objectActivated() reaches it.
void World::registerComponent(Component& c) {
    live_.emplace_back(&c);
    if (c.object_->activeInScene()) componentBecameLive(c);
}

// Brings a component up to date with its hooks: onCreate once in its life, onEnable at each
// activation, and a queued onStart if it has not started. The flags make repeated calls harmless,
// and each is set before its hook so that a hook leading back here does not run twice.
void World::componentBecameLive(Component& c) {
    if (batchDepth_ > 0) {
        pendingCreate_.push_back(&c);
        return;
    }
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    // Activity is checked again because onCreate may have disabled the component or deactivated
    // its object.
    if (c.enabled_ && !c.enabledHookSent_ && c.object_->activeInScene()) {
        c.enabledHookSent_ = true;
        c.onEnable();
        if (!c.started_) pendingStart_.push_back(&c);
    }
}

// Only the outermost batch runs the hooks; inner ones just lower the depth. A batch that was moved
// from or already finished has a null world_ and does nothing.
void World::CreationBatch::finish() {
    if (!world_) return;
    World& w = *std::exchange(world_, nullptr);
    if (--w.batchDepth_ > 0) return;
    // Hooks may create more components; those join the end of the list.
    for (size_t i = 0; i < w.pendingCreate_.size(); ++i) {
        // An entry may have been removed, or its object deactivated, by an earlier hook. An
        // inactive one is dropped from this list and gets its hooks on a later activation.
        Component* c = w.pendingCreate_[i].get();
        if (c && c->object_->activeInScene()) w.componentBecameLive(*c);
    }
    w.pendingCreate_.clear();
}

// Walks down from an object that has become active. A child switched off itself stops the walk, so
// its whole subtree stays asleep. The parents' state is not checked here, so that is up to the
// caller.
void World::objectActivated(SceneObject& o) {
    if (!o.active_) return;
    for (size_t i = 0; i < o.components_.size(); ++i) componentBecameLive(*o.components_[i]);
    for (size_t i = 0; i < o.children_.size(); ++i) objectActivated(*o.children_[i]);
}

// Stops routines and sends onDisable down the active part of the subtree. Delayed calls stay
// scheduled. created_ and started_ are kept, so reactivation repeats onEnable but not onCreate or
// onStart.
void World::objectDeactivated(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        stopRoutinesOf(c);
        if (c.enabledHookSent_) {
            c.enabledHookSent_ = false;
            c.onDisable();
        }
    }
    for (size_t i = 0; i < o.children_.size(); ++i)
        if (o.children_[i]->active_) objectDeactivated(*o.children_[i]);
}

void World::remove(SceneObject* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds > 0) {
        // The due time is in game time, so a time scale of 0 holds the removal back. step() calls
        // remove() again without a delay once it is reached.
        timedRemovals_.push_back({object, time_.time + delaySeconds});
        return;
    }
    // The flag keeps an object from being queued twice.
    if (object->removalPending_) return;
    object->removalPending_ = true;
    removeObjects_.push_back(object);
}

void World::remove(Component* component) {
    if (!component) return;
    // Duplicates may be queued: the first one deletes the component, and processRemovals() skips
    // the others as null.
    removeComponents_.push_back(component);
}

// Routines and calls are dropped before the hooks, so none of the existing ones can run on a
// component that is going away. onDisable and onRemove are sent only if their counterparts
// onEnable and onCreate were.
void World::teardown(Component& c) {
    stopRoutinesOf(c);
    dropCallsOf(c);
    if (c.enabledHookSent_) {
        c.enabledHookSent_ = false;
        c.onDisable();
    }
    if (c.created_) c.onRemove();
}

// Children go first, so their hooks still find the parent's components in place.
void World::teardown(SceneObject& o) {
    for (size_t i = 0; i < o.children_.size(); ++i) teardown(*o.children_[i]);
    for (size_t i = 0; i < o.components_.size(); ++i) teardown(*o.components_[i]);
}

void World::destroyObjectNow(SceneObject& o) {
    o.removalPending_ = true;
    teardown(o);
    // The owning list is chosen and searched only after teardown, since the hooks may have moved
    // the object or changed its siblings.
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == &o; });
    if (it != list.end()) {
        // Ownership is taken out before the erase, so the list is already consistent when the
        // destructors run.
        std::unique_ptr<SceneObject> doomed = std::move(*it);
        list.erase(it);
        doomed.reset();
    }
}

void World::processRemovals() {
    // Removal hooks may ask for more removals; keep going until none are left.
    while (!removeObjects_.empty() || !removeComponents_.empty()) {
        // The queue is moved to a local list so that removals requested by hooks go into a fresh
        // one, handled by the next round of the loop.
        auto comps = std::move(removeComponents_);
        removeComponents_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            teardown(*c);
            // onDisable or onRemove may have led to the component's deletion, so the handle is
            // read again before its object is touched.
            if (!(c = ref.get())) continue;
            SceneObject& o = *c->object_;
            auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& u) { return u.get() == c; });
            if (it == o.components_.end()) continue;
            std::unique_ptr<Component> doomed = std::move(*it);
            o.components_.erase(it);
        }
        auto objs = std::move(removeObjects_);
        removeObjects_.clear();
        for (auto& ref : objs)
            if (SceneObject* o = ref.get()) destroyObjectNow(*o);
    }
    // Dead handles are dropped only now, after the frame's walks over live_, which count on stable
    // indices.
    std::erase_if(live_, [](const Ref<Component>& r) { return !r; });
}

// Takes roots from the back until none is left, which also catches objects that hooks create
// meanwhile. Time, the random source, the systems and waiting end-of-frame actions carry over to
// the next scene.
void World::clear() {
    while (!roots_.empty()) destroyObjectNow(*roots_.back());
    removeObjects_.clear();
    removeComponents_.clear();
    timedRemovals_.clear();
    pendingCreate_.clear();
    pendingStart_.clear();
    std::erase_if(calls_, [](const Call& c) { return !c.owner; });
    // An entry whose routine is executing right now must stay, because runRoutines() still has to
    // destroy its handle.
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped && !e.running; });
    std::erase_if(live_, [](const Ref<Component>& r) { return !r; });
    eachSystem([&](WorldSystem& s) { s.sceneCleared(); });
}

// --- lookup --------------------------------------------------------------------------------


void World::forEachObject(const std::function<void(SceneObject&)>& fn) const {
    // Parents come before their children, inactive objects included. The counts are read afresh on
    // each pass, so children added by fn are visited too.
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        fn(o);
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

// Depth-first search in hierarchy order. An inactive object, or one waiting for removal, hides its
// whole subtree, so a match below it is not found.
static SceneObject* findActive(const World& w, const std::function<bool(const SceneObject&)>& pred) {
    std::function<SceneObject*(SceneObject&)> walk = [&](SceneObject& o) -> SceneObject* {
        if (!o.activeSelf() || o.isRemovalPending()) return nullptr;
        if (pred(o)) return &o;
        for (size_t i = 0; i < o.childCount(); ++i)
            if (SceneObject* f = walk(*o.child(i))) return f;
        return nullptr;
    };
    for (auto& r : w.roots())
        if (SceneObject* f = walk(*r)) return f;
    return nullptr;
}

SceneObject* World::findByTag(std::string_view tag) const {
    return findActive(*this, [&](const SceneObject& o) { return o.tag() == tag; });
}

SceneObject* World::findByName(std::string_view name) const {
    return findActive(*this, [&](const SceneObject& o) { return o.name() == name; });
}

std::vector<SceneObject*> World::findAllByTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.activeSelf() || o.isRemovalPending()) return;
        if (o.tag() == tag) out.push_back(&o);
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (auto& r : roots_) walk(*r);
    return out;
}

SceneObject* World::findPath(std::string_view path) const {
    SceneObject* cur = nullptr;
    bool first = true;
    // The check on first lets an empty path into the body, where its empty segment gives null.
    // "/a" and "a//b" fail the same way, while "a/" gives a, because nothing is left after the
    // slash.
    while (!path.empty() || first) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) return nullptr;
        // The tag form counts only in the first segment; further on, a leading '#' is treated as
        // part of a name.
        if (first && seg[0] == '#') {
            cur = findByTag(seg.substr(1));
        } else if (auto index = pathIndex(seg)) {
            if (first)
                cur = *index < roots_.size() ? roots_[*index].get() : nullptr;
            else
                cur = cur->child(*index);
        } else if (first) {
            cur = nullptr;
            for (auto& r : roots_)
                if (r->name() == seg) {
                    cur = r.get();
                    break;
                }
        } else {
            cur = cur->findChild(seg);
        }
        if (!cur) return nullptr;
        first = false;
    }
    return cur;
}

// --- the frame -----------------------------------------------------------------------------

void World::forLiveComponents(const std::function<void(Component&)>& fn) {
    // Components added during the walk wait for the next one; removals only null the list.
    size_t count = live_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = live_[i].get();
        // enabledHookSent_ is true between onEnable and onDisable, so it stands for both enabled
        // and active. Objects queued for removal get no more frame hooks.
        if (c && c->enabledHookSent_ && !c->object_->isRemovalPending()) fn(*c);
    }
}

// The size is read on each pass, so components that become live during an onStart are started in
// the same call.
void World::runStarts() {
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        // A component disabled before its start is passed over but kept in the list, and starts
        // after it is enabled again. That enabling queues it a second time, and started_ keeps the
        // hook to one run.
        if (!c || c->started_ || !c->enabledHookSent_) continue;
        c->started_ = true;
        c->onStart();
    }
    std::erase_if(pendingStart_, [](const Ref<Component>& r) { return !r || r->started_; });
}

void World::physicsSteps() {
    // Unused time carries over. If the fixed step were 0.02 s, a frame of 0.05 s would run two
    // steps and leave 0.01 s for the next frame.
    physicsAccumulator_ += time_.deltaTime;
    // Float noise must not swallow a step that is owed exactly.
    while (physicsAccumulator_ + 1e-7 >= Time::kFixedStep) {
        physicsAccumulator_ -= Time::kFixedStep;
        time_.inPhysicsStep = true;
        float saved = time_.deltaTime;
        // Hooks that read deltaTime during a step see the fixed step; the frame's own value is
        // restored afterwards.
        time_.deltaTime = Time::kFixedStep;
        time_.fixedTime += Time::kFixedStep;
        runStarts();
        forLiveComponents([](Component& c) { c.onPhysicsStep(); });
        eachSystem([&](WorldSystem& s) { s.physicsStep(Time::kFixedStep); });
        time_.deltaTime = saved;
        time_.inPhysicsStep = false;
        if (!removeObjects_.empty() || !removeComponents_.empty()) {
            // Removals wait for the frame's end, as promised; nothing to do here.
        }
    }
    // The tolerance can let a step run slightly early and leave a tiny negative rest, which is
    // dropped.
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
}

void World::runCalls() {
    // The due calls in order of due time, then of scheduling. The list's storage outlives the frame
    // (a steady frame allocates nothing); a call that steps a world of its own gets a fresh one.
    static std::vector<std::pair<double, uint64_t>> shared;
    static bool sharedInUse = false;
    std::vector<std::pair<double, uint64_t>> own;
    const bool useShared = !sharedInUse;
    // Room from the first frame, so that the first calls to fall due do not grow it mid-game.
    if (shared.capacity() == 0) shared.reserve(32);
    auto& due = useShared ? shared : own;
    due.clear();
    sharedInUse = true;
    for (const Call& c : calls_)
        if (!c.cancelled && c.due <= time_.time) due.emplace_back(c.due, c.id);
    std::sort(due.begin(), due.end());
    for (size_t n = 0; n < due.size(); ++n) {
        // Calls scheduled by a running call are not in the due list, so they wait for the next
        // frame even if already due.
        const uint64_t id = due[n].second;
        // The list may grow while calls run; find each by id.
        auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.id == id; });
        if (it == calls_.end() || it->cancelled) continue;
        if (!it->owner) {
            it->cancelled = true;
            continue;
        }
        if (it->period <= 0) {
            // Marked as done and moved out before it runs, because the call may schedule others
            // and so move the entries of calls_.
            it->cancelled = true;
            auto fn = std::move(it->fn);
            fn();
            continue;
        }
        // A repeating call owes one run per period that has passed, so fast time keeps its rhythm.
        for (int guard = 0; guard < 10000; ++guard) {
            it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.id == id; });
            if (it == calls_.end() || it->cancelled || !it->owner || it->due > time_.time) break;
            // Advanced before the run, so the loop ends by itself. With due 1.0, period 0.5 and
            // time 2.2 it runs for 1.0, 1.5 and 2.0, then stops at 2.5. Runs beyond the guard's
            // limit stay owed to the next frame.
            it->due += it->period;
            // Moved out while it runs (the list may grow and move its entries), then put back:
            // copying it would allocate.
            auto fn = std::move(it->fn);
            fn();
            it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.id == id; });
            if (it != calls_.end()) it->fn = std::move(fn);
        }
    }
    if (useShared) sharedInUse = false;
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.owner; });
}

void World::runRoutines() {
    clock_.time = time_.time;
    clock_.frame = time_.frameCount;
    using Wait = Routine::promise_type::Wait;
    // Routines started during this walk lie beyond count and are first resumed in the next frame.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped) continue;
        if (!e.owner) {
            e.stopped = true;
            e.handle.destroy();
            e.handle = {};
            continue;
        }
        auto& p = e.handle.promise();
        bool ready = (p.wait == Wait::Seconds && clock_.time >= p.wakeAt) ||
                     (p.wait == Wait::Frame && clock_.frame >= p.wakeFrame) || p.wait == Wait::Running;
        if (!ready) continue;
        // Copied because the reference e may dangle once the routine has run and the vector has
        // grown.
        RoutineId id = e.id;
        Routine::Handle h = e.handle;
        // While this is set, stopRoutinesOf() only marks the entry: destroying a coroutine that is
        // executing is undefined behaviour. The code after resume() destroys it instead.
        e.running = true;
        p.wait = Wait::Running;
        h.resume();
        // The vector may have grown (a routine started a routine): look the entry up again.
        auto it = std::find_if(routines_.begin(), routines_.end(), [&](const RoutineEntry& r) { return r.id == id; });
        it->running = false;
        if (it->stopped || h.done()) {
            h.destroy();
            it->handle = {};
            it->stopped = true;
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped && !e.running; });
}

// Entries are marked, not erased, because runRoutines() may be walking the list.
void World::stopRoutinesOf(const Component& c) {
    for (auto& e : routines_) {
        if (e.stopped || e.owner.get() != &c) continue;
        e.stopped = true;
        if (!e.running) {
            e.handle.destroy();
            e.handle = {};
        }
    }
}

void World::dropCallsOf(const Component& c) {
    for (auto& call : calls_)
        if (call.owner.get() == &c) call.cancelled = true;
}

void World::step(float realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    if (realSeconds > Time::kMaxFrameRealTime) realSeconds = Time::kMaxFrameRealTime;
    inFrame_ = true;
    time_.unscaledDeltaTime = realSeconds;
    time_.deltaTime = realSeconds * time_.timeScale;
    time_.realTime += realSeconds;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    // Routines started during this frame count their waits from this frame's time.
    clock_.time = time_.time;
    clock_.frame = time_.frameCount;

    runStarts();
    physicsSteps();
    // Starts components that became live during the physics steps, so their onStart comes before
    // their first onFrame.
    runStarts();
    forLiveComponents([](Component& c) { c.onFrame(); });
    runCalls();
    runRoutines();
    eachSystem([&](WorldSystem& s) { s.frame(time_.deltaTime); });
    forLiveComponents([](Component& c) { c.onLateFrame(); });
    eachSystem([&](WorldSystem& s) { s.lateFrame(time_.deltaTime); });

    // remove() only queues here and runs no hooks, so the list cannot change during this loop.
    for (auto& t : timedRemovals_)
        if (t.object && t.due <= time_.time) remove(t.object.get());
    std::erase_if(timedRemovals_, [&](const TimedRemoval& t) { return !t.object || t.object->isRemovalPending(); });
    processRemovals();
    eachSystem([&](WorldSystem& s) { s.endOfFrame(); });
    inFrame_ = false;

    // inFrame_ is already false, so an action that calls atEndOfFrame() has its own action run at
    // once.
    auto actions = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& a : actions) a();
}

void World::runFrames(int frames, float realSecondsEach) {
    for (int i = 0; i < frames; ++i) step(realSecondsEach);
}

void World::runGameSeconds(double seconds) {
    // The small tolerance keeps rounding in the summed time from costing an extra frame.
    double end = time_.time + seconds - 1e-9;
    // At time scale 0 game time never advances: give up after a bounded number of frames.
    for (int guard = 0; time_.time < end && guard < 10000000; ++guard) {
        if (time_.timeScale <= 0) break;
        step(1.0f / 60.0f);
    }
}

void World::atEndOfFrame(std::function<void()> action) {
    if (inFrame_)
        endOfFrame_.push_back(std::move(action));
    else
        action();
}

}  // namespace engine
