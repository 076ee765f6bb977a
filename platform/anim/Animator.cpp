#include "platform/anim/Animator.h"

namespace engine {

void Animator::declare(const std::string& name, ParamKind kind) {
    auto& p = params_[name];
    p.kind = kind;
}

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

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("speed", &Animator::speed);
    t.op("SetTrigger", &Animator::setTrigger);
    t.op("ResetTrigger", &Animator::resetTrigger);
}

REGISTER_COMPONENT(Animator)

}  // namespace engine
