#pragma once
#include <functional>
#include <memory>

class GameObject;
class Scene;

enum class Ease { OutQuad, Linear };

// One animation of a value over a duration. Tweens start playing on the frame after they were made and
// advance with game time; the default ease is out-quad. A tween whose target object is gone ends silently,
// without its completion callback. Hold a shared_ptr only to kill it or to put it into a Sequence.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;
    virtual float duration() const { return duration_; }
    Tween& setEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& onComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return *this;
    }
    // Ties the tween to an object: once that object is gone the tween ends silently, like one whose target is
    // gone. Give a sequence of callbacks the object whose members they call.
    Tween& setLink(GameObject& obj);
    // Ends the tween without its completion callback (which is dropped, with whatever it holds).
    void kill() {
        killed_ = true;
        onComplete_ = nullptr;
    }
    bool isKilled() const { return killed_; }
    bool isComplete() const { return complete_; }
    bool isActive() const { return !killed_ && !complete_; }

    // Engine side: play up to localTime seconds from the tween's start. Returns false once it has ended
    // (completed or killed).
    virtual bool advanceTo(double localTime);
    bool nested() const { return nested_; }
    void setNested() { nested_ = true; }
    virtual bool targetAlive() const = 0;

  protected:
    explicit Tween(float duration) : duration_(duration < 0 ? 0 : duration) {}
    virtual void begin() = 0;                // capture the start value
    virtual void apply(float progress) = 0;  // progress 0..1 after easing
    float eased(float t) const { return ease_ == Ease::Linear ? t : t * (2 - t); }
    // Ends the tween as completed and runs its completion callback.
    void finish();
    // The target and the linked object are both still there.
    bool alive() const { return (!linked_ || !link_.expired()) && targetAlive(); }

  private:
    float duration_;
    Ease ease_ = Ease::OutQuad;
    std::function<void()> onComplete_;
    std::weak_ptr<GameObject> link_;
    bool begun_ = false, complete_ = false, killed_ = false, nested_ = false, linked_ = false;
    friend class Sequence;
};
