#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Tween.h"

class Time;

// Plays the tweens of one scene. A tween made during a frame starts counting on the next frame.
class TweenManager {
  public:
    explicit TweenManager(const Time& time) : time_(time) {}
    void add(std::shared_ptr<Tween> tween);
    // The tween phase of a frame.
    void advance();
    size_t activeCount() const;
    void killAll();

  private:
    struct Entry {
        std::shared_ptr<Tween> tween;
        double elapsed;
        long long createdFrame;
    };
    const Time& time_;
    std::vector<Entry> entries_;
};
