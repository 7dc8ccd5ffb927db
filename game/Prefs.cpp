/*
 * Turns typed keys into the store's text keys and passes each read or write straight to the
 * engine's store, with no values cached here.
 */
#include "game/Prefs.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/PrefStore.h"

Prefs Prefs::of(Engine& engine) {
    return Prefs(engine.store());
}

bool Prefs::has(PrefKey key) const {
    return store_.has(text(key));
}

int32_t Prefs::getInt(PrefKey key, int32_t def) const {
    return store_.getInt(text(key), def);
}

int32_t Prefs::getIntWithin(PrefKey key, int32_t def, int32_t lo, int32_t hi) const {
    // A missing key yields def, which is clamped too, so def should lie within the range; lo must
    // not exceed hi, as std::clamp requires.
    const int32_t stored = getInt(key, def);
    const int32_t usable = std::clamp(stored, lo, hi);
    // The store itself is not corrected: with a range from 1, a stored -7 is logged, returned as 1
    // and stays -7.
    if (usable != stored)
        Log::write("*** stored \"" + text(key) + "\" " + std::to_string(stored) + " is out of range; " +
                   std::to_string(usable) + " is used");
    return usable;
}

std::string Prefs::getString(PrefKey key, const std::string& def) const {
    return store_.getString(text(key), def);
}

bool Prefs::setInt(PrefKey key, int32_t value) {
    return store_.setInt(text(key), value);
}

bool Prefs::setString(PrefKey key, const std::string& value) {
    return store_.setString(text(key), value);
}

void Prefs::remove(PrefKey key) {
    store_.deleteKey(text(key));
}

std::string Prefs::attributionKey(std::string_view eventToken) {
    return std::string(attributionSentPrefix) + std::string(eventToken);
}

// Presence alone counts; the stored 1 is not read.
bool Prefs::attributionSent(std::string_view eventToken) const {
    return store_.has(attributionKey(eventToken));
}

void Prefs::markAttributionSent(std::string_view eventToken) {
    store_.setInt(attributionKey(eventToken), 1);
}
