#pragma once

// One medium-impact haptic pulse, only while the player's vibration setting is on. The duration is accepted
// and not used: every pulse is the same.
class Vibrate {
  public:
    static void vibrate(long milliseconds);
};
