#pragma once
#include <cstdint>

// Game and real time of one running game. Game time is scaled by timeScale; real time is not. Headless runs
// advance both by exactly 1/60 s per frame. Inside a fixed step, deltaTime() is the fixed step.
class Time {
  public:
    static constexpr float fixedDeltaTime = 0.02f;

    double time() const { return inFixedStep_ ? fixedTime_ : time_; }  // game seconds since start
    double realtime() const { return realtime_; }                      // real seconds since start
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    int64_t frameCount() const { return frameCount_; }
    // High-resolution monotonic counter in nanoseconds. Virtual in headless runs: it follows real time and
    // also moves on by one at every read, so two reads in one frame differ as they would on a device.
    int64_t counter() const;

    // Engine side: begin a frame of realDt seconds; returns the game seconds it covers.
    float beginFrame(float realDt);
    // Engine side: how many fixed steps are due this frame; consumes them.
    int takeFixedSteps();
    void enterFixedStep(int index);
    void leaveFixedStep() { inFixedStep_ = false; }
    void setVirtualCounter(bool isVirtual) { virtualCounter_ = isVirtual; }

  private:
    double time_ = 0, realtime_ = 0, fixedTime_ = 0, fixedAccumulator_ = 0, fixedBase_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    int64_t frameCount_ = 0;
    bool inFixedStep_ = false, virtualCounter_ = false;
    mutable int64_t virtualReads_ = 0;
};
