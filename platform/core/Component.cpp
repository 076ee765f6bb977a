/*
 * Switches a component on and off and starts and ends its delayed calls and routines. The calls
 * and routines sit in lists owned by the world, each entry naming its component as owner.
 * Cancelling a call only marks its entry, and stopping a routine frees its handle at once only
 * when it is not running.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"

namespace engine {

Component::~Component() = default;

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!created_ || !object_->activeInScene()) return;
    World& w = world();
    if (enabled && !enabledHookSent_) {
        // Set before the hook, so that an onEnable that disables the component again still gets
        // its matching onDisable.
        enabledHookSent_ = true;
        onEnable();
        if (!started_) w.pendingStart_.push_back(this);
    } else if (!enabled && enabledHookSent_) {
        enabledHookSent_ = false;
        onDisable();
    }
}

void Component::scheduleCall(std::function<void()> fn, std::string key, float delay, float period) {
    World& w = world();
    w.calls_.push_back({this, std::move(fn), std::move(key), w.time_.time + double(delay < 0 ? 0 : delay), period,
                        w.nextCallId_++});
}

void Component::cancelCalls(const std::string& key) {
    for (auto& c : world().calls_)
        if (c.owner.get() == this && (key.empty() || c.key == key)) c.cancelled = true;
}

bool Component::hasCalls(const std::string& key) const {
    for (auto& c : world().calls_)
        if (!c.cancelled && c.owner.get() == this && (key.empty() || c.key == key)) return true;
    return false;
}

RoutineId Component::startRoutine(Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    // release has made this method the handle's owner, so a refused routine must be destroyed here
    // or it would leak.
    if (!object_->activeInScene() || object_->isRemovalPending()) {
        h.destroy();
        return 0;
    }
    World& w = world();
    h.promise().clock = &w.clock_;
    RoutineId id = w.nextRoutineId_++;
    w.routines_.push_back({id, this, h});
    // Run to the first wait now. The list may grow while it runs, so find the entry again after.
    w.routines_.back().running = true;
    h.resume();
    for (auto& e : w.routines_) {
        if (e.id != id) continue;
        e.running = false;
        // A routine that stopped itself was only marked, as a coroutine must not be destroyed
        // while it runs; it is freed here, after resume has returned.
        if (e.stopped || h.done()) {
            if (e.handle) e.handle.destroy();
            e.handle = {};
            e.stopped = true;
        }
        break;
    }
    return id;
}

void Component::stopRoutine(RoutineId id) {
    for (auto& e : world().routines_) {
        if (e.id != id || e.stopped) continue;
        e.stopped = true;
        if (!e.running) {
            e.handle.destroy();
            e.handle = {};
        }
    }
}

void Component::stopAllRoutines() { world().stopRoutinesOf(*this); }

}  // namespace engine
