/*
 * Runs a controller's states on one object and keeps the parameter values that its transitions
 * test. update cuts the frame into steps; for each, advance plays the clip and fires its events,
 * readyTransition picks a transition and take enters its target. controller is a public field that
 * can be replaced at any time, so started_ records which controller state_ indexes, and update and
 * play restart through setController when the two differ.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"

#include <cmath>
#include <limits>

namespace engine {

void Animator::declare(const std::string& name, ParamKind kind) {
    auto& p = params_[name];
    p.kind = kind;
}

// A setter creates the parameter or changes its kind: setBool on a float makes it a bool, and
// getFloat then answers 0. The getters create nothing.
void Animator::setBool(const std::string& name, bool value) {
    auto& p = params_[name];
    p.kind = ParamKind::Bool;
    p.flag = value;
}

bool Animator::getBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.kind == ParamKind::Bool && it->second.flag;
}

void Animator::setFloat(const std::string& name, float value) {
    auto& p = params_[name];
    p.kind = ParamKind::Float;
    p.number = value;
}

float Animator::getFloat(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.kind == ParamKind::Float ? it->second.number : 0.0f;
}

void Animator::setTrigger(const std::string& name) {
    auto& p = params_[name];
    p.kind = ParamKind::Trigger;
    p.flag = true;
}

void Animator::resetTrigger(const std::string& name) {
    auto it = params_.find(name);
    if (it != params_.end() && it->second.kind == ParamKind::Trigger) it->second.flag = false;
}

bool Animator::isTriggerSet(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.kind == ParamKind::Trigger && it->second.flag;
}

bool Animator::consumeTrigger(const std::string& name) {
    auto it = params_.find(name);
    if (it == params_.end() || it->second.kind != ParamKind::Trigger || !it->second.flag) return false;
    it->second.flag = false;
    return true;
}

const Animator::Param* Animator::parameter(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

// --- the state machine ---------------------------------------------------------------------

const std::string& Animator::currentState() const {
    static const std::string none;
    // state_ may index the states only of the controller it was started with. One assigned to the
    // field but not yet started has no current state.
    if (!controller || started_ != controller.get() || state_ < 0) return none;
    return controller->states[size_t(state_)].name;
}

void Animator::adoptParameters() {
    // Values that game code set before the controller ran are kept.
    for (auto& p : controller->parameters) {
        auto it = params_.find(p.name);
        // An earlier value survives only if its kind matches the declared one; otherwise the
        // controller's default replaces it. A trigger always begins unset.
        if (it != params_.end() && it->second.kind == p.kind) continue;
        Param& mine = params_[p.name];
        mine.kind = p.kind;
        mine.flag = p.kind == ParamKind::Bool && p.flag;
        mine.number = p.number;
    }
}

// c is taken by value, so callers can pass the controller field itself to restart it. Parameters
// are adopted before the default state is entered, and a null controller leaves the animator idle
// with state_ at -1.
void Animator::setController(std::shared_ptr<const AnimatorController> c) {
    controller = std::move(c);
    started_ = nullptr;
    state_ = -1;
    playback_.clear();
    if (!controller) return;
    started_ = controller.get();
    adoptParameters();
    enter(controller->defaultState);
}

// state must be a valid index. Entering the current state again counts as well: its clip restarts
// and generation_ changes.
void Animator::enter(int state) {
    state_ = state;
    const auto& st = controller->states[size_t(state)];
    playback_.start(st.clip, st.loop);
    ++generation_;
}

bool Animator::play(const std::string& state) {
    if (!controller) return false;
    // A controller just assigned to the field is started first. Otherwise the next update would
    // find the mismatch, restart in the default state and lose the state chosen here.
    if (started_ != controller.get()) setController(controller);
    int i = controller->stateIndex(state);
    if (i < 0) return false;
    enter(i);
    return true;
}

// All conditions must hold, and an empty list does, which lets a transition through on its exit
// time alone. Triggers are only read here, since update may test a transition several times before
// it is taken. An unknown parameter fails every mode, IfNot included.
bool Animator::conditionsHold(const AnimatorController::Transition& t) const {
    using Mode = AnimatorController::Mode;
    for (const auto& c : t.conditions) {
        auto it = params_.find(c.param);
        if (it == params_.end()) return false;
        const Param& p = it->second;
        bool ok = false;
        switch (c.mode) {
            case Mode::If: ok = p.flag && p.kind != ParamKind::Float; break;
            case Mode::IfNot: ok = !p.flag && p.kind == ParamKind::Bool; break;
            case Mode::Greater: ok = p.kind == ParamKind::Float && p.number > c.value; break;
            case Mode::Less: ok = p.kind == ParamKind::Float && p.number < c.value; break;
            case Mode::Equals: ok = p.kind == ParamKind::Float && p.number == c.value; break;
            case Mode::NotEqual: ok = p.kind == ParamKind::Float && p.number != c.value; break;
        }
        if (!ok) return false;
    }
    return true;
}

namespace {
// A transition from any state skips the state already playing unless it allows that; otherwise a
// bool left true would restart the state again and again.
bool applies(const AnimatorController::Transition& t, int state) {
    if (t.from == AnimatorController::kAnyState) return t.to != state || t.canTransitionToSelf;
    return t.from == state;
}
}  // namespace

const AnimatorController::Transition* Animator::readyTransition() const {
    // Exit times count in clip lengths: 0.5 on a 2 s clip is reached at 1 s. With length 0 an exit
    // time holds nothing back. The first match in the list wins.
    double len = playback_.length();
    for (const auto& t : controller->transitions) {
        if (!applies(t, state_)) continue;
        // A little slack: the step that reaches an exit time is computed, not exact.
        if (t.hasExitTime && len > 0 && playback_.time() < double(t.exitTime) * len - 1e-6) continue;
        if (conditionsHold(t)) return &t;
    }
    return nullptr;
}

// Only the transition taken spends its triggers. consumeTrigger ignores parameters of other kinds,
// so every condition can be passed to it.
void Animator::take(const AnimatorController::Transition& t) {
    for (const auto& c : t.conditions) consumeTrigger(c.param);
    enter(t.to);
}

bool Animator::advance(double clipSeconds) {
    uint64_t gen = generation_;
    // An event may destroy this component. self is tested before generation_ so that no member is
    // read after that, and callers must likewise stop when this method returns false.
    Ref<Component> self(this);
    const AnimationClip* clip = playback_.clip();
    bool same = playback_.advance(clipSeconds, [&](const AnimationClip::Event& ev) {
        AnimationSystem::fire(object(), *clip, ev);
        return self && generation_ == gen;
    });
    if (!same) return false;
    if (clip) clip->sample(object(), playback_.sampleTime());
    return true;
}

void Animator::update(float dt) {
    if (!controller) return;
    if (started_ != controller.get()) setController(controller);
    // A negative product counts as 0, so clips do not run backwards.
    double remaining = std::max(0.0, double(dt) * double(speed));
    // Each pass runs up to the next exit time that a transition waits for, so that a long frame
    // (fast time) plays a chain of states in turn instead of skipping their events.
    for (int pass = 0; pass < 64; ++pass) {
        // The pass limit ends a frame in which states keep handing over without using time; what
        // remains of the frame is dropped.
        const auto& st = controller->states[size_t(state_)];
        double rate = st.speed;
        double len = playback_.length();
        // Frame time until the nearest exit that could be taken. On a 2 s clip at 1.5 s with exit
        // time 1 and rate 2, n = (2 - 1.5) / 2 = 0.25; a 1 s frame then plays 0.25 s here and
        // leaves 0.75 s to the next state. At rate 0 an exit still ahead is never reached.
        double need = std::numeric_limits<double>::infinity();
        for (const auto& t : controller->transitions) {
            if (!t.hasExitTime || !applies(t, state_) || !conditionsHold(t)) continue;
            double at = len > 0 ? double(t.exitTime) * len : 0.0;
            double n = at <= playback_.time() ? 0.0 : rate > 0 ? (at - playback_.time()) / rate
                                                               : std::numeric_limits<double>::infinity();
            need = std::min(need, n);
        }
        double stepTime = std::min(remaining, need);
        if (!advance(stepTime * rate)) return;  // an event switched the state: the frame is done
        remaining -= stepTime;
        // Tested even after a step of zero, so a trigger still acts while game time stands still.
        if (const auto* t = readyTransition()) {
            take(*t);
            continue;
        }
        // A step of zero that led to no transition would only repeat itself.
        if (remaining <= 1e-12 || stepTime <= 0) break;
    }
}

// A controller set before creation starts here, so currentState has an answer before the first
// frame.
void Animator::onCreate() {
    world().system<AnimationSystem>().add(*this);
    if (controller && started_ != controller.get()) setController(controller);
}

void Animator::onEnable() { world().system<AnimationSystem>().add(*this); }

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("speed", &Animator::speed);
    t.field("controller", &Animator::controller);
    t.property<std::string>(
        "state", [](const Animator& a) { return a.currentState(); },
        [](Animator& a, std::string s) {
            // Writing the property jumps like play, but an unknown state, or no controller at all,
            // is an error here instead of a false result.
            if (!a.play(s)) throw DataError("no state '" + s + "' in the controller");
        });
    t.op("SetTrigger", &Animator::setTrigger);
    t.op("ResetTrigger", &Animator::resetTrigger);
    t.op("Play", static_cast<bool (Animator::*)(const std::string&)>(&Animator::play));
}

REGISTER_COMPONENT(Animator)

}  // namespace engine
