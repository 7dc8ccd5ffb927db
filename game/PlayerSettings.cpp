/*
 * Keeps the player's settings in private fields that mirror the preference store. init reads the
 * stored ones and restarts the interstitial pacing; setters of stored values then update field and
 * store together, so the getters need no store access. storeNextLevel alone writes a level without
 * touching the field, and setSavedLevel brings the two back in step. init leaves startAdLevel_ and
 * rateUsAnswered_ as they are.
 */
#include "game/PlayerSettings.h"

#include <cstdint>
#include <exception>

#include "game/Prefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"

void PlayerSettings::init() {
    Prefs prefs = Prefs::of(engine());
    adFrequencySeconds_ = 90;
    sessionStart_ = prefs.getInt(PrefKey::sessionStart, 0);
    consent_ = prefs.getInt(PrefKey::consent, 0);
    rateUs_ = prefs.getInt(PrefKey::rateus, 0);
    vibration_ = prefs.getInt(PrefKey::vibration, 1);
    sound_ = prefs.getInt(PrefKey::sound, 1);
    savedLevel_ = prefs.getIntWithin(PrefKey::savedLevel, 1, 1, INT32_MAX);
    if (prefs.has(PrefKey::lastOfflineEarningTime))
        lastOfflineEarningTime_ = prefs.getString(PrefKey::lastOfflineEarningTime);
    else
        lastOfflineEarningTime_.reset();
    // Dated 15 seconds back, so 75 of the 90 seconds set above are still to run.
    setInterstitialTime(15);
}

void PlayerSettings::setInterstitialTime(double secondsAgo) {
    interstitialTime_ = engine().clock().now().plusSeconds(-secondsAgo);
    hasInterstitialTime_ = true;
}

void PlayerSettings::setInterstitialTime() {
    // A clock that throws does so before either assignment, leaving time and flag unchanged; the
    // overload above lets the exception through.
    try {
        interstitialTime_ = engine().clock().now();
        hasInterstitialTime_ = true;
    } catch (const std::exception& e) {
        Log::write(std::string("setInterstitialTime: ") + e.what());
    }
}

void PlayerSettings::setSavedLevel(int32_t level) {
    savedLevel_ = level;
    Prefs::of(engine()).setInt(PrefKey::savedLevel, savedLevel_);
}

void PlayerSettings::storeNextLevel() {
    // At level 7 this stores 8 while savedLevel() still says 7, so a second call stores 8 again.
    Prefs::of(engine()).setInt(PrefKey::savedLevel, levelAfter(savedLevel_));
}

int32_t PlayerSettings::levelAfter(int32_t level) {
    return level < INT32_MAX ? level + 1 : level;
}

void PlayerSettings::vibrationOff() {
    vibration_ = 0;
    Prefs::of(engine()).setInt(PrefKey::vibration, vibration_);
}
void PlayerSettings::vibrationOn() {
    vibration_ = 1;
    Prefs::of(engine()).setInt(PrefKey::vibration, vibration_);
}
void PlayerSettings::soundsOff() {
    sound_ = 0;
    Prefs::of(engine()).setInt(PrefKey::sound, sound_);
}
void PlayerSettings::soundsOn() {
    sound_ = 1;
    Prefs::of(engine()).setInt(PrefKey::sound, sound_);
}
void PlayerSettings::setConsent(int32_t choice) {
    consent_ = choice;
    Prefs::of(engine()).setInt(PrefKey::consent, consent_);
}
void PlayerSettings::setRatedUs() {
    // rateUsAnswered_ does not follow until markRateUsAnswered or restoreRateUsAnswer is called.
    rateUs_ = 1;
    Prefs::of(engine()).setInt(PrefKey::rateus, rateUs_);
}
void PlayerSettings::saveLastOfflineEarningTime(const std::string& val) {
    lastOfflineEarningTime_ = val;
    Prefs::of(engine()).setString(PrefKey::lastOfflineEarningTime, val);
}
