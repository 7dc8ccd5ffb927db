#pragma once
#include "platform/engine/DateTime.h"

// The device's local date-time. A real clock reads the machine's local time at every now(); a virtual one
// (headless runs) stands still at its start and moves only by advance(), so a scripted run sees the same
// stamps every time.
class LocalClock {
  public:
    static LocalClock real();
    static LocalClock virtualAt(DateTime start);

    DateTime now() const;
    // Moves a virtual clock forward by seconds (backward when negative). Ignored by a real clock.
    void advance(double seconds);
    bool isVirtual() const { return virtual_; }

  private:
    LocalClock(bool isVirtual, DateTime start) : virtual_(isVirtual), start_(start) {}

    bool virtual_;
    DateTime start_;
    // Kept apart from start_ so that many small steps (1/60 s frames) add up exactly instead of being
    // rounded to the millisecond one by one.
    double elapsed_ = 0;
};
