/*
 * Reads a remote setting as a 32-bit integer through a service pointer held in an atomic.
 * getData() asks the service by key text and toInt32() brings the number into range; failures end
 * as 0.
 */
#include "services/RemoteDataManager.h"

#include <cmath>
#include <exception>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/remoteconfig/RemoteConfigService.h"

std::atomic<RemoteConfigService*> RemoteDataManager::service_{nullptr};

int32_t RemoteDataManager::getData(RemoteKey key) {
    RemoteConfigService* remote = service();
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

int32_t RemoteDataManager::toInt32(double value) {
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    if (std::isnan(value)) return 0;
    if (value == std::numeric_limits<double>::infinity()) return lowest;
    const double whole = std::trunc(value);
    // The range checks come before the cast because casting an out-of-range double is undefined
    // behaviour. 59.9 becomes 59, 3000000000 gives INT32_MAX, and negative infinity passes through
    // trunc and ends at INT32_MIN.
    if (whole >= static_cast<double>(highest)) return highest;
    if (whole <= static_cast<double>(lowest)) return lowest;
    return static_cast<int32_t>(whole);
}

void RemoteDataManager::setService(RemoteConfigService* service) {
    service_.store(service);
}

RemoteConfigService* RemoteDataManager::service() {
    return service_.load();
}
