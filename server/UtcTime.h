#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Times as the server's files and pages write them: "2027-01-04T17:00:00Z", UTC, whole seconds.
class UtcTime {
  public:
    // Seconds since 1970; nullopt for anything that is not exactly that shape or names no real time.
    static std::optional<int64_t> parse(std::string_view text);
    static std::string format(int64_t seconds);
    // Days since 1970-01-01 of a date "YYYY-MM-DD" at the text's start (an event's local date-time).
    static std::optional<int64_t> dayOf(std::string_view text);
};
