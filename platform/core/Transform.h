#pragma once
// Position, rotation and scale of a scene object, local to its parent and in the world.
#include "platform/core/Math.h"

#include <cstddef>

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        touch();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        touch();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        touch();
    }
    Vec3 localEulerAngles() const { return quat::toEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) {
        localRotation_ = quat::euler(degrees);
        touch();
    }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return quat::toEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(quat::euler(degrees)); }
    // The product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * vec::forward; }
    Vec3 right() const { return rotation() * vec::right; }
    Vec3 up() const { return rotation() * vec::up; }
    void setForward(Vec3 f) { setRotation(quat::lookRotation(f)); }

    // Cached: recomputed only after this transform or one of its parents changed.
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    // Turns by Euler degrees about the object's own axes.
    void rotate(Vec3 localDegrees) { setLocalRotation(localRotation_ * quat::euler(localDegrees)); }
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 worldUp = vec::up);
    void lookAt(const Transform& target, Vec3 worldUp = vec::up) { lookAt(target.position(), worldUp); }

    Transform* parent() const { return parent_; }
    // Re-parents the object; with keepWorldPose the world position, rotation and scale stay as they were.
    void setParent(Transform* parent, bool keepWorldPose = true);
    size_t childCount() const;
    Transform* child(size_t index) const;  // null when out of range
    int siblingIndex() const;

    // Grows with every change of any transform in the process, so that a cache of world poses (the
    // physics world's) can tell cheaply whether anything may have moved.
    static uint64_t changeCount() { return changeCount_; }
    // Grows whenever the world pose may have changed: the newest change stamp of this transform
    // and its parents. Equal values mean the same world matrix.
    uint64_t worldVersion() const {
        uint64_t v = stamp_;
        for (const Transform* p = parent(); p; p = p->parent()) v = v > p->stamp_ ? v : p->stamp_;
        return v;
    }

private:
    // The object and the world keep parent_ the transform of the object's parent: poses and
    // versions walk up the hierarchy often enough that the walk must not leave this header.
    friend class SceneObject;
    friend class World;
    void touch() { stamp_ = ++changeCount_; }

    inline static uint64_t changeCount_ = 0;
    uint64_t stamp_ = ++changeCount_;  // changeCount_ at this transform's last change
    // The world matrix cache: valid for cachedVersion_, last confirmed at the global count checkedAt_.
    mutable Mat4 world_{1};
    mutable uint64_t cachedVersion_ = 0;
    mutable uint64_t checkedAt_ = 0;
    SceneObject& owner_;
    Transform* parent_ = nullptr;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
};

}  // namespace engine
