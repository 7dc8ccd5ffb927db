#pragma once

// The short haptic pulse of hits, pick-ups, merges and removals: one medium-impact pulse, only while the
// player's vibration setting is on, read at every call. The duration is accepted and not used: every pulse
// is the same. Callers make a fresh one for each pulse (Vibrate().vibrate(150)); it holds nothing.
class Vibrate {
  public:
    void vibrate(long milliseconds) const;
};
