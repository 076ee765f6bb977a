/*
 * Keeps the scene tree consistent: which list owns an object, whether it is active, and which
 * components it carries. An object sits in its parent's children_ or, without a parent, in the
 * world's roots_. The world hears of activation only when the state seen through the whole parent
 * chain changes, so changes take that state before and compare it after.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"

#include <algorithm>
#include <charconv>

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), id_(world.nextObjectId_++), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then our own components, so nothing outlives what it belongs to.
    children_.clear();
    // Cleared by hand, as members are destroyed in reverse order of declaration, which would take
    // the components before the children.
    components_.clear();
}

bool SceneObject::activeInScene() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (active == active_) return;
    // Read before active_ changes. Under an inactive parent it is false both before and after, so
    // the world is not told.
    bool was = activeInScene();
    active_ = active;
    propagateActivation(was);
}

void SceneObject::propagateActivation(bool wasActive) {
    bool now = activeInScene();
    if (now == wasActive) return;
    if (now)
        world_.objectActivated(*this);
    else
        world_.objectDeactivated(*this);
}

std::optional<size_t> pathIndex(std::string_view seg) {
    if (seg.size() <= 2 || seg.front() != '[' || seg.back() != ']') return std::nullopt;
    size_t index = 0;
    auto digits = seg.substr(1, seg.size() - 2);
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The digits must fill the brackets: "[12]" gives 12, while "[1a]", "[-1]" and a number too
    // large for size_t give nullopt.
    if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
    return index;
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_.roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return -1;
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

Component* SceneObject::addComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set and the component stored before the world registers it.
    raw->object_ = this;
    components_.push_back(std::move(component));
    world_.registerComponent(*raw);
    return raw;
}

void SceneObject::reparent(SceneObject* newParent) {
    if (newParent == parent_) return;
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    bool was = activeInScene();
    auto& from = parent_ ? parent_->children_ : world_.roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& u) { return u.get() == this; });
    if (it == from.end()) return;
    // Ownership is held here between the two lists, otherwise erasing the entry would destroy this
    // object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    // The transform keeps its own parent pointer, which must change together with parent_.
    transform_.parent_ = newParent ? &newParent->transform_ : nullptr;
    (newParent ? newParent->children_ : world_.roots_).push_back(std::move(self));
    propagateActivation(was);
}

}  // namespace engine
