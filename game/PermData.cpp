/*
 * Loads the player's settings from the preference store into public fields and writes changes
 * back. Until init has run the fields hold only their defaults; after it, a setter of a stored
 * value changes the field first and then stores it. The interstitial time lives in memory only,
 * and storeNextLevel is the one writer that puts the store ahead of the field.
 */
#include "game/PermData.h"

#include <cstdint>
#include <exception>

#include "game/Prefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"

void PermData::init() {
    Prefs prefs = Prefs::of(engine());
    adFreqInSec = 90;
    sessionStart = prefs.getInt(PrefKey::sessionStart, 0);
    consent = prefs.getInt(PrefKey::consent, 0);
    rateus = prefs.getInt(PrefKey::rateus, 0);
    vibration = prefs.getInt(PrefKey::vibration, 1);
    sound = prefs.getInt(PrefKey::sound, 1);
    savedLevel = prefs.getIntWithin(PrefKey::savedLevel, 1, 1, INT32_MAX);
    // Left absent rather than empty, so that no reference point can be told from a stored text.
    if (prefs.has(PrefKey::lastOfflineEarningTime))
        lastOfflineEarningTime = prefs.getString(PrefKey::lastOfflineEarningTime);
    else
        lastOfflineEarningTime.reset();
    // Dated back: a start at 10:00:00 gives 09:59:45.
    setInterstitialTime(15);
}

void PermData::setInterstitialTime(double secondsAgo) {
    interstitialTime = engine().clock().now().plusSeconds(-secondsAgo);
    isInterstitialInit = true;
}

void PermData::setInterstitialTime() {
    try {
        // If the clock throws, the earlier time and flag stay.
        interstitialTime = engine().clock().now();
        isInterstitialInit = true;
    } catch (const std::exception& e) {
        Log::write(std::string("setInterstitialTime: ") + e.what());
    }
}

void PermData::setSavedLevel(int32_t level) {
    savedLevel = level;
    setSavedLevel();
}

void PermData::setSavedLevel() {
    Prefs::of(engine()).setInt(PrefKey::savedLevel, savedLevel);
}

void PermData::storeNextLevel() {
    // With savedLevel at 7 the store gets 8; setSavedLevel() without an argument would then write
    // 7 back.
    Prefs::of(engine()).setInt(PrefKey::savedLevel, levelAfter(savedLevel));
}

int32_t PermData::levelAfter(int32_t level) {
    // Compared before adding, since signed overflow is undefined.
    return level < INT32_MAX ? level + 1 : level;
}

void PermData::vibrationOff() {
    vibration = 0;
    Prefs::of(engine()).setInt(PrefKey::vibration, vibration);
}
void PermData::vibrationOn() {
    vibration = 1;
    Prefs::of(engine()).setInt(PrefKey::vibration, vibration);
}
void PermData::soundsOff() {
    sound = 0;
    Prefs::of(engine()).setInt(PrefKey::sound, sound);
}
void PermData::soundsOn() {
    sound = 1;
    Prefs::of(engine()).setInt(PrefKey::sound, sound);
}
void PermData::setConsent(int32_t choice) {
    consent = choice;
    Prefs::of(engine()).setInt(PrefKey::consent, consent);
}
void PermData::setRatedUs() {
    rateus = 1;
    Prefs::of(engine()).setInt(PrefKey::rateus, rateus);
}
void PermData::saveLastOfflineEarningTime(const std::string& val) {
    lastOfflineEarningTime = val;
    Prefs::of(engine()).setString(PrefKey::lastOfflineEarningTime, val);
}
