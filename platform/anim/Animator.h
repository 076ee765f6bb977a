#pragma once
// An animation state machine: bool, float and trigger parameters, a playback speed and an enabled
// state, running the states and transitions of its controller asset. Each frame the current
// state's clip advances by the frame's game time × speed × the state's speed (firing the events it
// passes and posing the object and its children), then the first transition whose conditions
// hold (and whose exit time is reached) moves to its state, which starts from its beginning.
// Transitions are immediate: there is no blending. A transition consumes the triggers it tests.
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ClipPlayback.h"
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Animator : public Component {
public:
    using ParamKind = AnimatorParamKind;
    struct Param {
        ParamKind kind = ParamKind::Bool;
        bool flag = false;  // bool value, or a trigger that is set and not yet consumed
        float number = 0;
    };

    float speed = 1;
    std::shared_ptr<const AnimatorController> controller;

    // Setting a parameter that the controller does not declare creates it, so that game code and
    // tests can drive a state machine before its controller exists.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;
    // Consumes a set trigger: true when it was set.
    bool consumeTrigger(const std::string& name);
    bool hasParameter(const std::string& name) const { return params_.count(name) != 0; }
    const Param* parameter(const std::string& name) const;
    const std::map<std::string, Param>& parameters() const { return params_; }
    void declare(const std::string& name, ParamKind kind);

    // Jumps to a state of the controller and plays it from the start; false when there is none.
    bool play(const std::string& state);
    // "" before the controller has run.
    const std::string& currentState() const;
    bool isInState(const std::string& state) const { return currentState() == state; }
    // Passes of the current state's clip since it was entered (1 at the end of the first pass).
    float normalizedTime() const { return float(playback_.normalizedTime()); }
    // Replaces the controller (the state machine restarts in its default state).
    void setController(std::shared_ptr<const AnimatorController> c);

    void onCreate() override;
    void onEnable() override;

    // For the animation system.
    void update(float dt);

    static void reflect(TypeBuilder<Animator>& t);

private:
    bool conditionsHold(const AnimatorController::Transition& t) const;
    const AnimatorController::Transition* readyTransition() const;
    void take(const AnimatorController::Transition& t);
    void enter(int state);
    void adoptParameters();
    bool advance(double clipSeconds);

    std::map<std::string, Param> params_;
    const AnimatorController* started_ = nullptr;  // the controller the states below belong to
    int state_ = -1;
    ClipPlayback playback_;
    uint64_t generation_ = 0;  // changes whenever a state is entered: events may switch states
};

}  // namespace engine
