/*
 * Reads one setting as an int32_t along one of two paths, picked by the setting's registered flag.
 * A registered setting is answered in getData, with 0 for any failed read; the others go through
 * gameSideValue, which falls back to builtInDefault and holds a sent number in lowest..highest.
 * Both paths convert with toInt32, and the only state involved lives in the service.
 */
#include "services/RemoteSettings.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/remoteconfig/RemoteConfigService.h"

int32_t RemoteSettings::getData(const Engine& engine, RemoteKey key) {
    return getData(engine.services().remote, key);
}

int32_t RemoteSettings::getData(RemoteConfigService* remote, RemoteKey key) {
    const RemoteSetting& setting = settingOf(key);
    if (!setting.registered) return gameSideValue(setting, remote);
    if (remote == nullptr) return 0;
    try {
        const std::optional<RemoteValue> value = remote->getValue(std::string(textOf(key)));
        if (!value || !value->isNumber) return 0;
        return toInt32(value->number);
    } catch (const std::exception& e) {
        // Readers take 0 as an ordinary value; the line says why this one read failed.
        Log::write("remote settings: reading \"" + std::string(textOf(key)) + "\" failed: " + e.what());
        return 0;
    }
}

// A price, a payment or a divisor of 0 read from a missing key would break the economy, so these fall back
// to the game's own number, and a sent value that would (a divisor of 0, a negative price) is held in range.
int32_t RemoteSettings::gameSideValue(const RemoteSetting& setting, RemoteConfigService* remote) {
    if (remote == nullptr) return setting.builtInDefault;
    const std::string key(setting.text);
    std::optional<RemoteValue> value;
    try {
        value = remote->getValue(key);
    } catch (const std::exception& e) {
        warnOnce(*remote, setting, "remote settings: reading \"" + key + "\" failed: " + e.what());
        return setting.builtInDefault;
    }
    if (!value) return setting.builtInDefault;
    if (!value->isNumber) {
        warnOnce(*remote, setting,
                 "remote settings: \"" + key + "\" is not a number; the game's " +
                     std::to_string(setting.builtInDefault) + " is used");
        return setting.builtInDefault;
    }
    const int32_t sent = toInt32(value->number);
    // The clamp comes after the conversion: in a range of 1..100, a sent 0 becomes 1, and so does
    // +inf, which toInt32 first turns into INT32_MIN. std::clamp needs lowest <= highest.
    const int32_t held = std::clamp(sent, setting.lowest, setting.highest);
    // Compares the truncated number, so 2.9 read as an allowed 2 logs nothing.
    if (held != sent)
        warnOnce(*remote, setting,
                 "remote settings: \"" + key + "\" " + value->text + " is outside " +
                     std::to_string(setting.lowest) + ".." + std::to_string(setting.highest) + "; " +
                     std::to_string(held) + " is used");
    return held;
}

void RemoteSettings::warnOnce(RemoteConfigService& remote, const RemoteSetting& setting,
                              const std::string& line) {
    if (remote.noteOnce(std::string(setting.text), line)) Log::write(line);
}

int32_t RemoteSettings::toInt32(double value) {
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    if (std::isnan(value)) return 0;
    // Has to precede the range checks, which would give highest for +inf; -inf passes through
    // trunc and ends at lowest.
    if (value == std::numeric_limits<double>::infinity()) return lowest;
    const double whole = std::trunc(value);
    // Both limits are exact as doubles, and comparing before the cast matters because casting a
    // double outside int32_t is undefined.
    if (whole >= static_cast<double>(highest)) return highest;
    if (whole <= static_cast<double>(lowest)) return lowest;
    return static_cast<int32_t>(whole);
}
