#include "game/PermData.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/LocalClock.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"

PrefStore& PermData::store() const {
    return engine().store();
}

int32_t PermData::load(const char* key, int32_t def) const {
    return store().has(key) ? store().getInt(key, def) : def;
}

void PermData::init() {
    adFreqInSec = 90;
    sessionStart = load("sessionStart", 0);
    consent = load("consent", 0);
    rateus = load("rateus", 0);
    vibration = load("vibration", 1);
    sound = load("sound", 1);
    savedLevel = load("savedLevel", 1);
    if (store().has("lastOfflineEarningTime"))
        lastOfflineEarningTime = store().getString("lastOfflineEarningTime");
    else
        lastOfflineEarningTime.reset();
    setInterstitialTime(15);
}

void PermData::setInterstitialTime(double secondsAgo) {
    interstitialTime = engine().clock().now().plusSeconds(-secondsAgo);
    isInterstitialInit = true;
}

void PermData::setInterstitialTime() {
    try {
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
    store().setInt("savedLevel", savedLevel);
}

void PermData::vibrationOff() {
    vibration = 0;
    store().setInt("vibration", vibration);
}
void PermData::vibrationOn() {
    vibration = 1;
    store().setInt("vibration", vibration);
}
void PermData::soundsOff() {
    sound = 0;
    store().setInt("sound", sound);
}
void PermData::soundsOn() {
    sound = 1;
    store().setInt("sound", sound);
}
void PermData::setConsent(int32_t choice) {
    consent = choice;
    store().setInt("consent", consent);
}
void PermData::setRatedUs() {
    rateus = 1;
    store().setInt("rateus", rateus);
}
void PermData::saveLastOfflineEarningTime(const std::string& val) {
    lastOfflineEarningTime = val;
    store().setString("lastOfflineEarningTime", val);
}
