#pragma once
// The state machine an Animator runs: its parameters, its states (each plays a clip, looping or
// not, at a speed), the default state and the transitions between states. An asset file of kind
// "animator"; the format is in docs/animation.md.
#include "platform/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AnimatorParamKind { Bool, Float, Trigger };

class AnimatorController : public Asset {
public:
    static constexpr const char* kKind = "animator";

    struct Parameter {
        std::string name;
        AnimatorParamKind kind = AnimatorParamKind::Bool;
        bool flag = false;  // bool default
        float number = 0;   // float default
    };
    // "if": a bool is true or a trigger is set; "ifNot": a bool is false; the rest compare a float.
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Condition {
        std::string param;
        Mode mode = Mode::If;
        float value = 0;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // null: an empty state of no length
        bool loop = false;
        float speed = 1;
    };
    static constexpr int kAnyState = -1;
    struct Transition {
        int from = kAnyState;  // a state index, or kAnyState
        int to = 0;
        std::vector<Condition> conditions;  // all must hold
        bool hasExitTime = false;
        float exitTime = 1;  // in passes of the source state's clip (normalised time)
        // Only for transitions from any state: whether it may restart the state it leads to.
        bool canTransitionToSelf = false;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;  // any-state ones are tested first, then in file order
    int defaultState = 0;

    int stateIndex(std::string_view name) const;
    const Parameter* parameter(std::string_view name) const;

    // `contentRoot` is where clips named by path are loaded from. Throws DataError.
    static std::shared_ptr<AnimatorController> fromJson(const Json& j, const std::string& where,
                                                        const std::string& contentRoot);
};

}  // namespace engine
