/*
 * Checks DateTime and LocalClock through their public calls. The first test compares format with
 * text from snprintf and sends it back through parse; later tests then use that text form,
 * dd.mm.yyyy hh:mm:ss, to judge arithmetic and the ends of the calendar. The clock tests cover a
 * virtual clock, which stands still until it is advanced, and the real one, which follows the
 * machine and ignores advance.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/DateTime.h"
#include "platform/engine/LocalClock.h"

namespace {
// Reads the parts through the accessors and leaves them unpadded, so a check made with it does not
// depend on format().
std::string fields(const DateTime& t) {
    return std::to_string(t.year()) + "-" + std::to_string(t.month()) + "-" + std::to_string(t.day()) + " " +
           std::to_string(t.hour()) + ":" + std::to_string(t.minute()) + ":" + std::to_string(t.second());
}
}  // namespace

TEST(DateTime, FormatsAndParsesEveryDayOfASweepOfYears) {
    // Every day of years around the century rules (1900 not leap, 2000 leap, 2100 not leap) at the edge
    // times of a day; the day count checks the calendar against the known length of each year.
    const int years[] = {1, 4, 1899, 1900, 1999, 2000, 2024, 2025, 2100, 9999};
    const int times[][3] = {{0, 0, 0}, {23, 59, 59}, {12, 34, 56}};
    for (int year : years) {
        int days = 0;
        for (int month = 1; month <= 12; ++month) {
            // days runs on across the months while day restarts. The ten years come to 3653 days,
            // or 10959 round trips with the three times.
            for (int day = 1; day <= DateTime::daysInMonth(year, month); ++day, ++days) {
                for (const auto& time : times) {
                    const DateTime t = DateTime::fromFields(year, month, day, time[0], time[1], time[2]);
                    char expected[32];
                    std::snprintf(expected, sizeof expected, "%02d.%02d.%04d %02d:%02d:%02d", day, month,
                                  year, time[0], time[1], time[2]);
                    ASSERT_EQ(t.format(), expected);
                    const auto back = DateTime::parse(expected);
                    // Has to stop the test here: the next line dereferences the optional.
                    ASSERT_TRUE(back.has_value()) << expected;
                    ASSERT_EQ(*back, t) << expected;
                }
            }
        }
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        EXPECT_EQ(days, leap ? 366 : 365) << year;
        const DateTime start = DateTime::fromFields(year, 1, 1, 0, 0, 0);
        // The last year has no following 1 January to build, so the distance check leaves it out.
        if (year < DateTime::maxYear) {
            // For 2024 this is 366 * 86400 = 31622400 seconds. A double holds whole numbers of
            // this size exactly, so plain equality will do.
            EXPECT_EQ(DateTime::fromFields(year + 1, 1, 1, 0, 0, 0).secondsSince(start), days * 86400.0)
                << year;
        }
    }
}

TEST(DateTime, EdgesOfTheCalendarParse) {
    for (const char* text : {"29.02.2024 00:00:00", "29.02.2000 12:00:00", "31.12.2025 23:59:59",
                             "01.01.0001 00:00:00", "31.12.9999 23:59:59", "31.01.2025 00:00:00"}) {
        const auto t = DateTime::parse(text);
        ASSERT_TRUE(t.has_value()) << text;
        EXPECT_EQ(t->format(), text);
    }
}

TEST(DateTime, RejectsAnythingButTheExactFormat) {
    // Held as std::string because the last two entries contain a zero byte, which a constructor
    // without a length would cut off. One is a valid text plus that byte; the other has it in
    // place of the space and keeps the right length of 19. That literal is split because \0
    // followed by digits would read as one octal escape.
    const std::vector<std::string> bad = {
        "",
        "01.01.2025",
        "01.01.2025 00:00",
        "01/01/2025 00:00:00",
        "01-01-2025 00:00:00",
        "01.01.2025T00:00:00",
        "01.01.2025 00.00.00",
        "1.01.2025 00:00:00",
        "01.1.2025 00:00:00",
        "01.01.25 00:00:00",
        "01.01.2025 0:00:00",
        "01.01.2025 00:0:00",
        "01.01.2025 00:00:0",
        " 1.01.2025 00:00:00",
        "+1.01.2025 00:00:00",
        "01.01.2025 00:00:00 ",
        "01.01.2025 00:00:00x",
        " 01.01.2025 00:00:00",
        "01.01.2025  00:00:00",
        "31.04.2025 00:00:00",
        "29.02.2025 00:00:00",
        "29.02.1900 00:00:00",
        "30.02.2024 00:00:00",
        "00.01.2025 00:00:00",
        "32.01.2025 00:00:00",
        "01.00.2025 00:00:00",
        "01.13.2025 00:00:00",
        "01.01.0000 00:00:00",
        "24:00:00 01.01.2025",
        "01.01.2025 24:00:00",
        "01.01.2025 23:60:00",
        "01.01.2025 23:59:60",
        "0a.01.2025 00:00:00",
        "01.01.2025 00:00:0\xd9",
        std::string("01.01.2025 00:00:00\0", 20),
        std::string("01.01.2025\0"
                    "00:00:00",
                    19),
    };
    for (const auto& text : bad) EXPECT_FALSE(DateTime::parse(text).has_value()) << '"' << text << '"';
}

TEST(DateTime, ArithmeticCrossesDaysMonthsAndLeapDays) {
    const DateTime start = DateTime::fromFields(2024, 2, 28, 23, 59, 59);
    EXPECT_EQ(start.plusSeconds(1).format(), "29.02.2024 00:00:00");
    // 86401 is one day and one second: the second reaches 29 February, the day passes it.
    EXPECT_EQ(start.plusSeconds(86401).format(), "01.03.2024 00:00:00");
    EXPECT_EQ(DateTime::fromFields(2025, 12, 31, 23, 59, 59).plusSeconds(1).format(), "01.01.2026 00:00:00");
    EXPECT_EQ(DateTime::fromFields(2026, 1, 1, 0, 0, 0).plusSeconds(-1).format(), "31.12.2025 23:59:59");

    // Two hours and 250 ms; a quarter is exact in binary, so no rounding blurs the millisecond.
    const DateTime later = start.plusSeconds(7200.25);
    EXPECT_EQ(later.millisecond(), 250);
    EXPECT_DOUBLE_EQ(later.secondsSince(start), 7200.25);
    EXPECT_DOUBLE_EQ(start.secondsSince(later), -7200.25);
    EXPECT_LT(start, later);
    EXPECT_EQ(later.format(), "29.02.2024 01:59:59");  // milliseconds are not written
}

TEST(DateTime, StepsBeyondTheCalendarStopAtItsEnds) {
    const DateTime t = DateTime::fromFields(2025, 6, 1, 12, 0, 0);
    // Far outside a 64-bit integer, where a plain cast from double would be undefined; the result
    // is the nearest end of the calendar.
    EXPECT_EQ(t.plusSeconds(1e300).format(), "31.12.9999 23:59:59");
    EXPECT_EQ(t.plusSeconds(-1e300).format(), "01.01.0001 00:00:00");
    // NaN compares false with both ends, so range checks alone do not catch it; the time has to
    // stay as it was.
    EXPECT_EQ(t.plusSeconds(std::numeric_limits<double>::quiet_NaN()), t);
    EXPECT_EQ(fields(DateTime()), "1-1-1 0:0:0");
}

TEST(LocalClock, VirtualClockMovesOnlyWhenAdvanced) {
    // In much of Europe clocks jump from 02:00 to 03:00 this night. The 02:59 expected below shows
    // that the virtual clock applies no such rule.
    const DateTime start = DateTime::fromFields(2025, 3, 30, 1, 59, 0);
    LocalClock clock = LocalClock::virtualAt(start);
    EXPECT_TRUE(clock.isVirtual());
    EXPECT_EQ(clock.now(), start);
    EXPECT_EQ(clock.now(), start);
    // An hour of 1/60 s frames lands on the hour exactly: the steps are not rounded one by one.
    for (int frame = 0; frame < 3600 * 60; ++frame) clock.advance(1.0 / 60.0);
    EXPECT_EQ(clock.now().format(), "30.03.2025 02:59:00");
    EXPECT_EQ(clock.now().millisecond(), 0);
    clock.advance(-3600);
    EXPECT_EQ(clock.now(), start);
}

TEST(LocalClock, RealClockReadsTheMachinesLocalTime) {
    LocalClock clock = LocalClock::real();
    EXPECT_FALSE(clock.isVirtual());
    const DateTime before = clock.now();
    clock.advance(1e6);  // ignored
    const DateTime after = clock.now();
    EXPECT_GE(after, before);
    // The bound lies far below the 1e6 seconds passed to advance, yet leaves a slow machine plenty
    // of room between the two readings.
    EXPECT_LT(after.secondsSince(before), 1000.0);
    EXPECT_GE(before.year(), 2020);
    EXPECT_TRUE(DateTime::parse(before.format()).has_value());
}
