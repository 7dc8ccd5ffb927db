#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A local date-time without time zone, to the millisecond, on the proleptic Gregorian calendar from
// 01.01.0001 00:00:00.000 to 31.12.9999 23:59:59.999. Differences are plain calendar arithmetic: a
// daylight-saving change between two stamps is not seen, as on the devices the stamps come from.
class DateTime {
  public:
    static constexpr int minYear = 1;
    static constexpr int maxYear = 9999;

    DateTime() = default;  // 01.01.0001 00:00:00
    // The fields must form a valid date and time (asserted); month and day are 1-based, hour 0..23.
    static DateTime fromFields(int year, int month, int day, int hour, int minute, int second);
    // Accepts exactly "dd.MM.yyyy HH:mm:ss": every field zero-padded, a real calendar date, hour 00..23,
    // minute and second 00..59, nothing before or after. Anything else gives nullopt.
    static std::optional<DateTime> parse(std::string_view text);
    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);

    // "dd.MM.yyyy HH:mm:ss"; the milliseconds are dropped.
    std::string format() const;
    // s seconds later (earlier when negative), rounded to the millisecond and held inside the range above.
    DateTime plusSeconds(double s) const;
    // this - earlier, in seconds; negative when earlier is in fact later.
    double secondsSince(const DateTime& earlier) const;

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;

    auto operator<=>(const DateTime&) const = default;

  private:
    struct Date {
        int year, month, day;
    };
    explicit DateTime(int64_t millis) : millis_(millis) {}
    static int64_t daysFromCivil(int year, int month, int day);
    static Date civilFromDays(int64_t days);
    Date date() const;
    int64_t millisOfDay() const;

    int64_t millis_ = 0;  // since 01.01.0001 00:00:00.000
};
