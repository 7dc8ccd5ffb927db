/*
 * Builds values from numbers or JSON, keeping the text beside the number; strings go through
 * parseNumber() to see whether they count as numbers.
 */
#include "platform/remoteconfig/RemoteValue.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/engine/FloatChars.h"

RemoteValue RemoteValue::fromNumber(double number) {
    char buffer[64];
    const auto result = FloatChars::toChars(buffer, buffer + sizeof buffer, number);
    return {true, number, std::string(buffer, result.ptr)};
}

RemoteValue RemoteValue::fromJson(const nlohmann::json& value) {
    // Integers pass through double too, so 9007199254740993 is held as 9007199254740992.
    if (value.is_number()) return fromNumber(value.get<double>());
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        const std::optional<double> number = parseNumber(text);
        // The original text is kept: "007" has number 7 but text "007".
        return {number.has_value(), number.value_or(0), text};
    }
    return {false, 0, value.dump()};
}

std::optional<double> RemoteValue::parseNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    double number = 0;
    const auto [end, ec] = FloatChars::fromChars(first, last, number);
    // "3px" stops early and is refused, as are "" and a lone "+".
    if (first == last || ec != std::errc() || end != last) return std::nullopt;
    return number;
}
