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
    void vibrationOff();
    void vibrationOn();
    void soundsOff();
    void soundsOn();
    void setConsent(int32_t choice);
    void setRatedUs();
    void saveLastOfflineEarningTime(const std::string& val);
};
