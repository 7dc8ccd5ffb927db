#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/DateTime.h"

// The player's general settings and counters, mirrored in memory, loaded once at start-up and written through
// to the preference store in the same call that changes them.
class PermData : public Component {
  public:
    int32_t sessionStart = 0;
    int32_t consent = 0;  // 0 not answered, 1 accepted, 2 refused
    int32_t vibration = 1;
    int32_t sound = 1;
    int32_t savedLevel = 1;
    std::optional<std::string> lastOfflineEarningTime;  // absent until offline earnings set a reference point
    bool isInterstitialInit = false;
    int32_t adFreqInSec = 90;
    int32_t startAdLevel = 1;
    DateTime interstitialTime;
    int32_t rateus = 0;
    bool rateUsClicked = false;

    void init();
    void setInterstitialTime(double secondsAgo);
    void setInterstitialTime();
    void setSavedLevel(int32_t level);
    void setSavedLevel();
    // Stores the level after savedLevel and leaves the field as it is: a victory's claim stores it with the
    // payment, so that a kill before nextLevel moves the field on (a second later, as the next level is
    // built) reopens the game on the next level with the gold, never on the won one to be paid again.
    void storeNextLevel();
    // One level on; the largest number a level can hold stays as it is instead of wrapping round.
    static int32_t levelAfter(int32_t level);
    void vibrationOff();
    void vibrationOn();
    void soundsOff();
    void soundsOn();
    void setConsent(int32_t choice);
    void setRatedUs();
    void saveLastOfflineEarningTime(const std::string& val);
};
