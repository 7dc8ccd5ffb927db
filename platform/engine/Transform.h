#pragma once
#include "platform/engine/Vec2.h"
#include "platform/engine/Vec3.h"

class GameObject;

// Placement of an object relative to its parent: position, rotation about z in degrees (counter-clockwise)
// and scale. World values compose through the parent chain (translation, then rotation, then scale of each
// parent); skew from a non-uniform parent scale under rotation is ignored, as a 2D game never needs it.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;  // world angle about z, degrees, not wrapped
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const;  // world scale

    // position(), rotation() and lossyScale() together, from one walk up the parent chain (the same sums
    // in the same order, so the same values to the last bit).
    struct Pose {
        Vec3 position;
        float rotation;
        Vec3 scale;
    };
    Pose worldPose() const;

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void rotate(float degrees) { setLocalRotation(localRotation_ + degrees); }
    Vec3 right() const;  // the local x axis in world space, unit length
    // Local point -> world point, and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    // Grows on every change of this transform, of any ancestor's, and on every change of parent, so a value
    // once seen never comes back (used to sync physics bodies).
    unsigned version() const;
    // Engine side: counts a change that no setter made (a new parent).
    void touch();

  private:
    // v turned by this transform's own angle. The angle's cosine and sine are kept while it stays the same,
    // as it does for most objects most of the time.
    Vec3 turned(Vec3 v) const;

    GameObject& owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_ = Vec3::one();
    unsigned version_ = 0;
    mutable float trigDegrees_ = 0, trigCos_ = 1, trigSin_ = 0;  // cos and sin of trigDegrees_
};
