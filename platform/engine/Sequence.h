#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Tween.h"

// Tweens and callbacks laid out on one timeline. append puts an item after everything so far, join runs it
// alongside the previously added tween, insert puts it at a time from the sequence start. Items due in the
// same frame play in time order, ties in the order added. Each tween takes its start value when its turn
// comes. The sequence ends with its last item; if a target of one of its tweens is gone, the whole sequence
// ends silently.
class Sequence : public Tween {
  public:
    Sequence() : Tween(0) {}
    Sequence& append(std::shared_ptr<Tween> tween);
    Sequence& join(std::shared_ptr<Tween> tween);
    Sequence& insert(float atTime, std::shared_ptr<Tween> tween);
    Sequence& appendCallback(std::function<void()> callback);
    Sequence& insertCallback(float atTime, std::function<void()> callback);
    Sequence& appendInterval(float seconds);
    float length() const { return end_; }

    bool targetAlive() const override;
    float duration() const override { return end_; }
    bool advanceTo(double localTime) override;

  protected:
    void begin() override {}
    void apply(float) override {}

  private:
    struct Item {
        float at;
        std::shared_ptr<Tween> tween;
        std::function<void()> callback;
        bool done = false;
        uint64_t visitedIn = 0;  // the pass of play() that last played it
    };
    void add(float at, std::shared_ptr<Tween> tween);
    size_t nextDue(double localTime, uint64_t pass) const;
    bool play(double localTime);
    std::vector<Item> items_;
    uint64_t passes_ = 0;
    float end_ = 0;
    float lastStart_ = 0;
};
