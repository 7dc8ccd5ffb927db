#include "services/RemoteDataManager.h"

#include <cmath>
#include <limits>

#include "platform/remoteconfig/RemoteConfigService.h"

std::atomic<RemoteConfigService*> RemoteDataManager::service_{nullptr};

int32_t RemoteDataManager::getData(const std::string& key) {
    try {
        RemoteConfigService* remote = service();
        if (remote == nullptr) return 0;
        const std::optional<RemoteValue> value = remote->getValue(key);
        if (!value || !value->isNumber) return 0;
        return toInt32(value->number);
    } catch (...) {
        return 0;
    }
}

int32_t RemoteDataManager::toInt32(double value) {
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    if (std::isnan(value)) return 0;
    if (value == std::numeric_limits<double>::infinity()) return lowest;
    const double whole = std::trunc(value);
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
