#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Angles.h"
#include "platform/engine/GameObject.h"

namespace {
Vec3 rotateZ(Vec3 v, float degrees) {
    if (degrees == 0) return v;  // the common case, and no sin/cos rounding
    float c = std::cos(degrees * degToRad), s = std::sin(degrees * degToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
float safeDiv(float a, float b) {
    return b == 0 ? 0 : a / b;
}

// One clock for all transforms: a version is the newest stamp along the parent chain, so moving an object
// under a parent with fewer changes can't bring back a value seen before.
unsigned lastStamp = 0;
}  // namespace

void Transform::touch() {
    version_ = ++lastStamp;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(float degrees) {
    localRotation_ = degrees;
    touch();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

Vec3 Transform::turned(Vec3 v) const {
    if (localRotation_ == 0) return v;  // as rotateZ: no sin/cos rounding
    if (localRotation_ != trigDegrees_) {
        trigDegrees_ = localRotation_;
        trigCos_ = std::cos(localRotation_ * degToRad);
        trigSin_ = std::sin(localRotation_ * degToRad);
    }
    return {v.x * trigCos_ - v.y * trigSin_, v.x * trigSin_ + v.y * trigCos_, v.z};
}

// From here up to the root, a loop rather than a call per parent: the same operations in the same order.
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const GameObject* o = &owner_; o; o = o->parent()) {
        const Transform& t = o->transform();
        p = t.turned(p.scaled(t.localScale_)) + t.localPosition_;
    }
    return p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    GameObject* parent = owner_.parent();
    Vec3 p = parent ? parent->transform().inverseTransformPoint(world) : world;
    Vec3 r = rotateZ(p - localPosition_, -localRotation_);
    return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z)};
}

Vec3 Transform::position() const {
    GameObject* parent = owner_.parent();
    return parent ? parent->transform().transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    GameObject* parent = owner_.parent();
    setLocalPosition(parent ? parent->transform().inverseTransformPoint(world) : world);
}

float Transform::rotation() const {
    GameObject* parent = owner_.parent();
    return parent ? parent->transform().rotation() + localRotation_ : localRotation_;
}

void Transform::setRotation(float worldDegrees) {
    GameObject* parent = owner_.parent();
    setLocalRotation(parent ? worldDegrees - parent->transform().rotation() : worldDegrees);
}

Vec3 Transform::lossyScale() const {
    GameObject* parent = owner_.parent();
    return parent ? parent->transform().lossyScale().scaled(localScale_) : localScale_;
}

Transform::Pose Transform::worldPose() const {
    // The chain from this object up to its root; rotation and scale compose from the root down, the
    // position from here up, as rotation(), lossyScale() and transformPoint() do.
    constexpr size_t mostKept = 32;
    const Transform* chain[mostKept];
    size_t depth = 0;
    for (const GameObject* o = &owner_; o && depth < mostKept; o = o->parent())
        chain[depth++] = &o->transform();
    if (depth == mostKept) return {position(), rotation(), lossyScale()};  // deeper than any scene we build
    Pose pose{localPosition_, chain[depth - 1]->localRotation_, chain[depth - 1]->localScale_};
    for (size_t i = depth - 1; i-- > 0;) {
        pose.rotation = pose.rotation + chain[i]->localRotation_;
        pose.scale = pose.scale.scaled(chain[i]->localScale_);
    }
    for (size_t i = 1; i < depth; ++i)
        pose.position =
            chain[i]->turned(pose.position.scaled(chain[i]->localScale_)) + chain[i]->localPosition_;
    return pose;
}

Vec3 Transform::right() const {
    return rotateZ({1, 0, 0}, rotation());
}

unsigned Transform::version() const {
    unsigned newest = version_;
    for (const GameObject* o = owner_.parent(); o; o = o->parent())
        newest = std::max(newest, o->transform().version_);
    return newest;
}
