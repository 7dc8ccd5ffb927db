/*
 * Makes the tweens that move, turn or scale an object, or drive a float through a pair of
 * functions. Each maker builds its tween and hands it to the scene's tween manager through play.
 * The start value is read in begin, on the first advance and not when the tween is made, so a
 * tween that waited in a sequence starts from wherever its target is by then. Tween::advanceTo
 * asks targetAlive before it calls begin or apply, which is why those use the target without a
 * check.
 */
#include "platform/engine/Tweens.h"

#include <cmath>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"

namespace {

// Tween of one object's transform; the three kinds differ in what they read and write.
class TransformTween : public Tween {
  public:
    // The kind decides what to_ and from_ mean: world positions for Move, only their y for MoveY,
    // a world angle in x for Rotate, local scales for Scale.
    enum class Kind { Move, MoveY, Rotate, Scale };
    TransformTween(GameObject& obj, Kind kind, Vec3 target, float duration)
        : Tween(duration), target_(&obj), kind_(kind), to_(target) {}
    bool targetAlive() const override { return static_cast<bool>(target_); }

  protected:
    void begin() override {
        Transform& t = target_->transform();
        switch (kind_) {
            case Kind::Move:
            case Kind::MoveY:
                from_ = t.position();
                break;
            case Kind::Rotate: {
                from_.x = t.rotation();
                // fmod keeps the sign of the difference and stays within one turn, so a single
                // correction is enough: from 350 to 10 gives -340, then +20; from 10 to 350 gives
                // 340, then -20.
                float delta = std::fmod(to_.x - from_.x, 360.0f);
                if (delta > 180) delta -= 360;
                if (delta < -180) delta += 360;
                to_.y = delta;  // the shortest turn, kept beside the target
                break;
            }
            case Kind::Scale:
                from_ = t.localScale();
                break;
        }
    }
    void apply(float p) override {
        Transform& t = target_->transform();
        switch (kind_) {
            case Kind::Move:
                t.setPosition(from_ + (to_ - from_) * p);
                break;
            case Kind::MoveY: {
                // x and z are read afresh on each call, so other code can move the object along
                // them while this tween runs.
                Vec3 now = t.position();
                t.setPosition({now.x, from_.y + (to_.y - from_.y) * p, now.z});
                break;
            }
            case Kind::Rotate:
                // The end is the start plus the shortest turn, so it can differ from the requested
                // angle by whole turns: from 350 to 10 ends at 370.
                t.setRotation(p >= 1 ? from_.x + to_.y : from_.x + to_.y * p);
                break;
            case Kind::Scale:
                t.setLocalScale(from_ + (to_ - from_) * p);
                break;
        }
    }

  private:
    Ref<GameObject> target_;
    Kind kind_;
    Vec3 to_, from_{};
};

class ValueTween : public Tween {
  public:
    ValueTween(Component& owner, std::function<float()> get, std::function<void(float)> set, float target,
               float duration)
        : Tween(duration),
          owner_(&owner.gameObject()),
          get_(std::move(get)),
          set_(std::move(set)),
          to_(target) {}
    // Checked before get_ or set_ is called, so neither runs once the owner's object is gone.
    bool targetAlive() const override { return static_cast<bool>(owner_); }

  protected:
    void begin() override { from_ = get_(); }
    void apply(float p) override { set_(from_ + (to_ - from_) * p); }

  private:
    Ref<GameObject> owner_;
    std::function<float()> get_;
    std::function<void(float)> set_;
    float to_, from_ = 0;
};

template <class T>
std::shared_ptr<T> play(Scene& scene, std::shared_ptr<T> tween) {
    // The manager keeps its own shared_ptr, so the tween plays on even if the caller drops the
    // returned one.
    scene.tweens().add(tween);
    return tween;
}

}  // namespace

std::shared_ptr<Tween> Tweens::move(GameObject& obj, Vec3 worldTarget, float duration) {
    return play(obj.scene(),
                std::make_shared<TransformTween>(obj, TransformTween::Kind::Move, worldTarget, duration));
}
std::shared_ptr<Tween> Tweens::moveY(GameObject& obj, float worldY, float duration) {
    return play(obj.scene(), std::make_shared<TransformTween>(obj, TransformTween::Kind::MoveY,
                                                              Vec3{0, worldY, 0}, duration));
}
std::shared_ptr<Tween> Tweens::rotateZ(GameObject& obj, float worldDegrees, float duration) {
    return play(obj.scene(), std::make_shared<TransformTween>(obj, TransformTween::Kind::Rotate,
                                                              Vec3{worldDegrees, 0, 0}, duration));
}
std::shared_ptr<Tween> Tweens::scale(GameObject& obj, Vec3 localScale, float duration) {
    return play(obj.scene(),
                std::make_shared<TransformTween>(obj, TransformTween::Kind::Scale, localScale, duration));
}
std::shared_ptr<Tween> Tweens::value(Component& owner, std::function<float()> get,
                                     std::function<void(float)> set, float target, float duration) {
    return play(owner.scene(),
                std::make_shared<ValueTween>(owner, std::move(get), std::move(set), target, duration));
}
std::shared_ptr<Sequence> Tweens::sequence(Scene& scene) {
    return play(scene, std::make_shared<Sequence>());
}
