#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/DateTime.h"

// The player's general settings and counters, mirrored in memory, loaded once at start-up and written through
// to the preference store in the same call that changes them.
class PlayerSettings : public Component {
  public:
    int32_t sessionStart() const { return sessionStart_; }
    int32_t consent() const { return consent_; }  // 0 not answered, 1 accepted, 2 refused
    int32_t vibration() const { return vibration_; }
    int32_t sound() const { return sound_; }
    int32_t savedLevel() const { return savedLevel_; }
    // Absent until offline earnings set a reference point.
    const std::optional<std::string>& lastOfflineEarningTime() const { return lastOfflineEarningTime_; }
    int32_t rateUs() const { return rateUs_; }  // 1 once the player went to rate the game

    // The interstitial pacing: when the last one was shown (set at start-up), the seconds between two and
    // the first level that shows them.
    bool hasInterstitialTime() const { return hasInterstitialTime_; }
    const DateTime& interstitialTime() const { return interstitialTime_; }
    int32_t adFrequencySeconds() const { return adFrequencySeconds_; }
    void setAdFrequency(int32_t seconds) { adFrequencySeconds_ = seconds; }
    int32_t startAdLevel() const { return startAdLevel_; }
    void setStartAdLevel(int32_t level) { startAdLevel_ = level; }

    // Whether the rate-us dialog was answered: this session, or for good by rating (restoreRateUsAnswer).
    bool rateUsAnswered() const { return rateUsAnswered_; }
    void markRateUsAnswered() { rateUsAnswered_ = true; }
    void restoreRateUsAnswer() { rateUsAnswered_ = rateUs_ == 1; }

    void init();
    void setInterstitialTime(double secondsAgo);
    void setInterstitialTime();
    void setSavedLevel(int32_t level);
    // Stores the level after savedLevel and leaves the one in memory as it is: a victory's claim stores it
    // with the payment, so that a kill before nextLevel moves the level on (a second later, as the next
    // level is built) reopens the game on the next level with the gold, never on the won one to be paid
    // again.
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

  private:
    int32_t sessionStart_ = 0;
    int32_t consent_ = 0;
    int32_t vibration_ = 1;
    int32_t sound_ = 1;
    int32_t savedLevel_ = 1;
    std::optional<std::string> lastOfflineEarningTime_;
    bool hasInterstitialTime_ = false;
    int32_t adFrequencySeconds_ = 90;
    int32_t startAdLevel_ = 1;
    DateTime interstitialTime_;
    int32_t rateUs_ = 0;
    bool rateUsAnswered_ = false;
};
