#pragma once
// The base of every component: the engine calls its hooks, in this order over an object's life:
// onCreate (created while its object is active in the scene, or when it first becomes so),
// onEnable, onStart (before its first frame), then onPhysicsStep / onFrame / onLateFrame and the
// trigger, collision and controller-hit reports while it is enabled, onDisable, onRemove.
// A disabled component gets no frame, physics-step or report hooks; its operations still work.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

#include <functional>
#include <string>

namespace engine {

class World;
class Collider;           // physics
struct CollisionInfo;     // physics
struct ControllerHit;     // physics

class Component : public Tracked {
public:
    Component() = default;
    virtual ~Component();

    SceneObject& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    World& world() const { return object_->world(); }
    // The registered type name, as scene files write it ("" for an unregistered type).
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInScene(); }

    template <class T>
    T* get() const { return object_->get<T>(); }
    template <class T>
    T* getInParent() const { return object_->getInParent<T>(); }

    // Delayed and repeating calls of the component's own operations on game time. They end only
    // when the component is removed (not when it is disabled or its object deactivated).
    template <class T>
    void invoke(void (T::*op)(), float delaySeconds) {
        scheduleCall([this, op] { (static_cast<T*>(this)->*op)(); }, opKey(op), delaySeconds, 0.0f);
    }
    template <class T>
    void invokeRepeating(void (T::*op)(), float delaySeconds, float periodSeconds) {
        scheduleCall([this, op] { (static_cast<T*>(this)->*op)(); }, opKey(op), delaySeconds,
                     periodSeconds > 0 ? periodSeconds : 0.0001f);
    }
    // For calls named by data (see invokeByName in the registry).
    void invokeFunction(std::function<void()> fn, std::string key, float delaySeconds) {
        scheduleCall(std::move(fn), "name:" + key, delaySeconds, 0.0f);
    }
    template <class T>
    void cancelInvoke(void (T::*op)()) { cancelCalls(opKey(op)); }
    void cancelInvoke() { cancelCalls({}); }
    template <class T>
    bool isInvoking(void (T::*op)()) const { return hasCalls(opKey(op)); }
    bool isInvoking() const { return hasCalls({}); }

    // Routines run at once up to their first wait; they end when the object is deactivated or removed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Hooks.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onDisable() {}
    virtual void onRemove() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerLeave(Collider& other) {}
    virtual void onCollisionBegin(const CollisionInfo& collision) {}
    virtual void onControllerHit(const ControllerHit& hit) {}

private:
    friend class SceneObject;
    friend class World;

    template <class F>
    static std::string opKey(F op) {
        std::string key(reinterpret_cast<const char*>(&op), sizeof op);
        return key;
    }

    void scheduleCall(std::function<void()> fn, std::string key, float delay, float period);
    // An empty key means every call of the component.
    void cancelCalls(const std::string& key);
    bool hasCalls(const std::string& key) const;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledHookSent_ = false;
    mutable const std::string* typeName_ = nullptr;
};

}  // namespace engine
