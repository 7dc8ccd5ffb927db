/*
 * Stores a moment as one count of milliseconds and works out calendar fields only on demand. parse
 * checks the text and hands its numbers to fromFields, which gets a day number from daysFromCivil;
 * the getters split the count into whole days and the rest of the day, and civilFromDays turns the
 * day number back into a date. Within the supported range the count is not negative, so plain
 * division and remainder are enough.
 */
#include "platform/engine/DateTime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace {
constexpr int64_t msPerSecond = 1000;
constexpr int64_t msPerDay = 86400 * msPerSecond;

// Reads a zero-padded unsigned field of exactly text.size() digits; -1 when any character is not a digit.
int digits(std::string_view text) {
    // The longest field parse reads has four digits, so the int cannot overflow.
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

bool DateTime::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // With 0 for a bad month, no day from 1 up passes the day checks of the callers.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days since 01.01.0001 (H. Hinnant's civil-date algorithm, eras of 400 years starting in March).
int64_t DateTime::daysFromCivil(int year, int month, int day) {
    // January and February count as the end of the previous year, which puts the leap day last,
    // where it shifts no later month.
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    // Division truncates towards zero; taking off 399 first makes it round down, so year -1 falls
    // in era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: for April,
    // 155 / 5 = 31.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    constexpr int64_t daysFrom0000March1To0001Jan1 = 306;
    return era * 146097 + dayOfEra - daysFrom0000March1To0001Jan1;
}

DateTime::Date DateTime::civilFromDays(int64_t days) {
    const int64_t z = days + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // The corrections take out leap days before the division, so a leap year's last day stays in
    // its year: day 1460 gives 1459 / 365 = 3, not 4.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula of daysFromCivil: day of year 31 gives 157 / 153 = 1, April, and
    // then day 31 - 31 + 1 = 1.
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

DateTime DateTime::fromFields(int year, int month, int day, int hour, int minute, int second) {
    assert(year >= minYear && year <= maxYear);
    assert(day >= 1 && day <= daysInMonth(year, month));
    assert(hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60);
    const int64_t secondsOfDay = hour * 3600 + minute * 60 + second;
    return DateTime(daysFromCivil(year, month, day) * msPerDay + secondsOfDay * msPerSecond);
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    // dd.MM.yyyy HH:mm:ss
    // 0123456789012345678
    if (text.size() != 19) return std::nullopt;
    if (text[2] != '.' || text[5] != '.' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const int day = digits(text.substr(0, 2));
    const int month = digits(text.substr(3, 2));
    const int year = digits(text.substr(6, 4));
    const int hour = digits(text.substr(11, 2));
    const int minute = digits(text.substr(14, 2));
    const int second = digits(text.substr(17, 2));
    // A field with a non-digit arrives as -1, so the lower bounds reject it too.
    if (year < minYear || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    return fromFields(year, month, day, hour, minute, second);
}

std::string DateTime::format() const {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", day(), month(), year(), hour(),
                  minute(), second());
    return text;
}

DateTime DateTime::plusSeconds(double s) const {
    // The last millisecond of maxYear, found as the start of the following year less one.
    static const double highest = static_cast<double>(daysFromCivil(maxYear + 1, 1, 1) * msPerDay - 1);
    // Clamping would let a NaN through, and it has no integer value to round to.
    if (std::isnan(s)) return *this;
    // Clamped in floating point, so a huge step cannot overflow; every millisecond count of the range is
    // exact in a double.
    const double target = static_cast<double>(millis_) + s * msPerSecond;
    return DateTime(std::llround(std::clamp(target, 0.0, highest)));
}

double DateTime::secondsSince(const DateTime& earlier) const {
    return static_cast<double>(millis_ - earlier.millis_) / msPerSecond;
}

DateTime::Date DateTime::date() const {
    return civilFromDays(millis_ / msPerDay);
}
int64_t DateTime::millisOfDay() const {
    return millis_ % msPerDay;
}

int DateTime::year() const {
    return date().year;
}
int DateTime::month() const {
    return date().month;
}
int DateTime::day() const {
    return date().day;
}
int DateTime::hour() const {
    return static_cast<int>(millisOfDay() / (3600 * msPerSecond));
}
int DateTime::minute() const {
    // At 13:45 this is 825 whole minutes, and 825 % 60 = 45.
    return static_cast<int>(millisOfDay() / (60 * msPerSecond) % 60);
}
int DateTime::second() const {
    return static_cast<int>(millisOfDay() / msPerSecond % 60);
}
int DateTime::millisecond() const {
    return static_cast<int>(millisOfDay() % msPerSecond);
}
