#pragma once
// A named object of the scene: tag, layer, activation, a place in the hierarchy, a transform and
// its components. Objects are owned by the world (roots) or by their parent (children).
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

// The index of a path segment "[i]" (a child, or at a path's start a root, by position), or
// nullopt when the segment is a name.
std::optional<size_t> pathIndex(std::string_view segment);

class Component;
class World;

class SceneObject : public Tracked {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();

    World& world() const { return world_; }
    uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    // Static objects are baked into navigation and never moved by the game.
    bool isStatic() const { return static_; }
    void setStatic(bool s) { static_ = s; }

    bool activeSelf() const { return active_; }
    // Itself and every parent active, and not yet removed from the world.
    bool activeInScene() const;
    void setActive(bool active);
    // Removal requested; the object goes at the end of the frame.
    bool isRemovalPending() const { return removalPending_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    SceneObject* findChild(std::string_view name) const;  // a direct child with this exact name
    int siblingIndex() const;
    // The "a/b/[2]/c" path from the scene root, as scene files and scenarios address objects.
    std::string path() const;

    template <class T, class... Args>
    T* add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        addComponent(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // On this object or its nearest parent that has one.
    template <class T>
    T* getInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    // On this object or any descendant, depth first; inactive ones only when asked.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInScene()) return nullptr;
        if (T* t = get<T>()) return t;
        for (auto& c : children_)
            if (T* t = c->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInScene()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& c : children_) c->getAllInChildren<T>(out, includeInactive);
    }

private:
    friend class World;
    friend class Transform;
    void reparent(SceneObject* newParent);
    void propagateActivation(bool wasActive);

    World& world_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool static_ = false;
    bool active_ = true;
    bool removalPending_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

}  // namespace engine
