/*
 * Converts between UTC text and seconds since 1970 by integer arithmetic alone, with no use of the
 * system's time zone. parse and dayOf share date(), which checks the calendar date before
 * daysFromCivil turns it into a day count; format runs the same count backwards.
 */
#include "server/UtcTime.h"

#include <cstdio>

namespace {

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is taken to start in March, so a leap day falls at its end. For 1970-01-01 that
    // gives year 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool isLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int64_t y, int64_t m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Reads `count` digits at `at`.
std::optional<int64_t> digits(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int64_t value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<int64_t> date(std::string_view text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    // The month is checked before daysInMonth uses it as an index. Only the first ten characters
    // are looked at, so dayOf accepts a longer text.
    if (!y || !m || !d || *m < 1 || *m > 12 || *d < 1 || *d > daysInMonth(*y, *m)) return std::nullopt;
    return daysFromCivil(*y, *m, *d);
}

}  // namespace

std::optional<int64_t> UtcTime::parse(std::string_view text) {
    if (text.size() != 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    const auto day = date(text);
    const auto h = digits(text, 11, 2), min = digits(text, 14, 2), s = digits(text, 17, 2);
    if (!day || !h || !min || !s || *h > 23 || *min > 59 || *s > 59) return std::nullopt;
    // 2027-01-04T17:00:00Z is day 20822, so 20822 * 86400 + 17 * 3600 gives 1799082000.
    return *day * 86400 + *h * 3600 + *min * 60 + *s;
}

std::string UtcTime::format(int64_t seconds) {
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need a day borrowed: -1 gives day 0 and
    // rest -1, then day -1 and rest 86399, which is 1969-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days (the inverse of daysFromCivil).
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    const int64_t y = yoe + era * 400 + (m <= 2);
    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return text;
}

std::optional<int64_t> UtcTime::dayOf(std::string_view text) {
    return date(text);
}
