/*
 * Stores each pose relative to its parent and works out world values by walking up the parents.
 * Setters turn world values into local ones and call touch() after the write. Only the world
 * matrix is cached; rotation and scale are composed anew on each call.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

size_t Transform::childCount() const { return owner_.childCount(); }

Transform* Transform::child(size_t index) const {
    SceneObject* c = owner_.child(index);
    return c ? &c->transform() : nullptr;
}

int Transform::siblingIndex() const { return owner_.siblingIndex(); }

const Mat4& Transform::localToWorld() const {
    // The cheap test: while the change count stands where it was last checked, the version is not
    // even computed.
    if (checkedAt_ == changeCount_) return world_;
    uint64_t version = worldVersion();
    if (version != cachedVersion_) {
        // Scale applies first, then rotation, then translation. With scale 2, a 90 degree turn
        // about +Y and position (5, 0, 0), the point (0, 0, 1) ends at (7, 0, 0).
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        Transform* p = parent();
        world_ = p ? p->localToWorld() * local : local;
        cachedVersion_ = version;
    }
    checkedAt_ = changeCount_;
    return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

Vec3 Transform::inverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
    touch();
}

Quat Transform::rotation() const {
    Transform* p = parent();
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(Quat q) {
    Transform* p = parent();
    // Takes the parent's turn off: a world turn of 90 degrees about Y under a parent turned 30 is
    // stored as 60.
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
    touch();
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = quat::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // A target at our own position gives no direction, so the rotation stays.
    if (glm::length(d) < kNormalizeEpsilon) return;
    setRotation(quat::lookRotation(d, worldUp));
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    // The world pose is read before the move, since afterwards these calls would go through the
    // new parent.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    owner_.reparent(newParent ? &newParent->object() : nullptr);
    touch();
    if (keepWorldPose) {
        setPosition(pos);
        setRotation(rot);
        Transform* p = parent();
        Vec3 ps = p ? p->lossyScale() : Vec3(1);
        // World scale 2 under a parent of scale 4 becomes 0.5. On an axis where the parent's scale
        // is 0 the world value is stored undivided.
        localScale_ = Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                           ps.z != 0 ? scale.z / ps.z : scale.z);
        touch();
    }
}

}  // namespace engine
