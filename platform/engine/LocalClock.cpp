/*
 * Gives the local date-time either from the system clock or from a fixed start plus the seconds
 * added so far. The factories choose the mode, and now() and advance() branch on it.
 */
#include "platform/engine/LocalClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

LocalClock LocalClock::real() {
    return LocalClock(false, DateTime());
}

LocalClock LocalClock::virtualAt(DateTime start) {
    return LocalClock(true, start);
}

DateTime LocalClock::now() const {
    if (virtual_) return start_.plusSeconds(elapsed_);
    using namespace std::chrono;
    const auto sinceEpoch = system_clock::now().time_since_epoch();
    // The calendar fields hold whole seconds only, so the milliseconds are split off here and
    // added back at the end: 1500 ms gives second 1 and 0.5 s.
    const auto millis = duration_cast<milliseconds>(sinceEpoch).count() % 1000;
    const std::time_t seconds = duration_cast<std::chrono::seconds>(sinceEpoch).count();
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return DateTime();
    // A leap second (tm_sec 60) has no place in our calendar; it reads as the second before it.
    const DateTime whole = DateTime::fromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                local.tm_hour, local.tm_min, std::min(local.tm_sec, 59));
    return whole.plusSeconds(static_cast<double>(millis) / 1000.0);
}

void LocalClock::advance(double seconds) {
    if (virtual_) elapsed_ += seconds;
}
