#pragma once
// An animation state machine: bool, float and trigger parameters, a playback speed and an enabled
// state. The parameters are the game's side of it; the states and clips come with the controller.
#include "platform/core/Component.h"
#include "platform/reflect/Registry.h"

#include <map>
#include <string>

namespace engine {

class Animator : public Component {
public:
    enum class ParamKind { Bool, Float, Trigger };
    struct Param {
        ParamKind kind = ParamKind::Bool;
        bool flag = false;  // bool value, or a trigger that is set and not yet consumed
        float number = 0;
    };

    float speed = 1;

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

    static void reflect(TypeBuilder<Animator>& t);

private:
    std::map<std::string, Param> params_;
};

}  // namespace engine
