#pragma once

class PlayerSettings;

// The short haptic pulse of hits, pick-ups, merges and removals: one medium-impact pulse, only while the
// player's vibration setting is on, read at every call. The duration is accepted and not used: every pulse
// is the same. Callers make a fresh one for each pulse (Vibrate(playerSettings).vibrate(150)) over the player
// data they were handed; it holds nothing else, and without player data it does nothing.
class Vibrate {
  public:
    explicit Vibrate(const PlayerSettings* playerSettings) : permData_(playerSettings) {}
    void vibrate(long milliseconds) const;

  private:
    const PlayerSettings* permData_;
};
