/*
 * Moves game and real time on by one frame and pays game time out in fixed steps. beginFrame adds
 * the scaled time to an accumulator, and takeFixedSteps takes whole steps from it, leaving the
 * rest for later frames.
 */
#include "platform/engine/Time.h"

#include <chrono>

int64_t Time::counter() const {
    if (virtualCounter_) return static_cast<int64_t>(realtime_ * 1e9) + ++virtualReads_;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

float Time::beginFrame(float realDt) {
    ++frameCount_;
    unscaledDeltaTime_ = realDt;
    deltaTime_ = realDt * timeScale_;
    realtime_ += realDt;
    fixedBase_ = time_;
    time_ += deltaTime_;
    fixedAccumulator_ += deltaTime_;
    return deltaTime_;
}

int Time::takeFixedSteps() {
    // A small tolerance keeps float frame times from dropping a step that is due (3 x 1/60 = 0.05 = 2.5
    // steps).
    int steps = 0;
    while (fixedAccumulator_ + 1e-7 >= fixedDeltaTime) {
        // A step taken within the tolerance can leave the accumulator slightly below zero; the
        // next frame's time makes up for it.
        fixedAccumulator_ -= fixedDeltaTime;
        ++steps;
    }
    return steps;
}

void Time::enterFixedStep(int index) {
    inFixedStep_ = true;
    fixedTime_ += fixedDeltaTime;
    (void)index;
}
