/*
 * Converts floating-point numbers to and from text through one of two back ends picked at compile
 * time: the standard library's own functions, or a portable pair built on strtod, strtof and
 * snprintf. Portable parsing measures the number's prefix by hand, then gives the C library
 * exactly that piece. Portable printing tries one more significant digit at a time until the
 * decimal reads back as the same value, then lays the digits out in fixed or scientific form. Both
 * directions use the same C reader.
 */
#include "platform/engine/FloatChars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace FloatChars {

#if defined(__cpp_lib_to_chars)
std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return std::from_chars(first, last, value, format);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return std::from_chars(first, last, value, format);
}
std::to_chars_result toChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result toChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
#else
std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return portable::fromChars(first, last, value, format);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return portable::fromChars(first, last, value, format);
}
std::to_chars_result toChars(char* first, char* last, double value) {
    return portable::toChars(first, last, value);
}
std::to_chars_result toChars(char* first, char* last, float value) {
    return portable::toChars(first, last, value);
}
#endif

namespace portable {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only the text is folded to lower case, so word itself must be given in lower case. The length
// test comes first and keeps the loop from reading past last.
bool startsWithWord(const char* at, const char* last, const char* word) {
    size_t length = std::strlen(word);
    if (static_cast<size_t>(last - at) < length) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = at[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// Length of the longest prefix that is a number in the given format; 0 when there is none.
size_t numberLength(const char* first, const char* last, std::chars_format format) {
    const char* at = first;
    // A minus counts toward the length. A plus is not skipped, so "+1" shows no digits and yields
    // 0.
    if (at != last && *at == '-') ++at;
    // The longer word goes first: "inf" would also match "infinity" and leave "inity" unread.
    if (startsWithWord(at, last, "infinity")) return static_cast<size_t>(at + 8 - first);
    if (startsWithWord(at, last, "inf")) return static_cast<size_t>(at + 3 - first);
    if (startsWithWord(at, last, "nan")) {
        at += 3;
        const char* payload = at;
        // The part in parentheses counts only when it is closed: "nan(12)" has length 7, but
        // "nan(12" has length 3.
        if (payload != last && *payload == '(') {
            ++payload;
            while (payload != last && (std::isalnum(static_cast<unsigned char>(*payload)) || *payload == '_'))
                ++payload;
            if (payload != last && *payload == ')') at = payload + 1;
        }
        return static_cast<size_t>(at - first);
    }
    // Digits on both sides of the point share one count, so "5." and ".5" are numbers while "." is
    // not.
    size_t digits = 0;
    while (at != last && isDigit(*at)) ++at, ++digits;
    if (at != last && *at == '.') {
        ++at;
        while (at != last && isDigit(*at)) ++at, ++digits;
    }
    if (digits == 0) return 0;
    bool scientific = (format & std::chars_format::scientific) == std::chars_format::scientific;
    bool fixed = (format & std::chars_format::fixed) == std::chars_format::fixed;
    if (scientific && at != last && (*at == 'e' || *at == 'E')) {
        // The exponent is taken only if a digit follows it. In general format "1e+" therefore has
        // length 1, with "e+" left to the caller.
        const char* exponent = at + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
        if (exponent != last && isDigit(*exponent)) {
            while (exponent != last && isDigit(*exponent)) ++exponent;
            return static_cast<size_t>(exponent - first);
        }
    }
    if (scientific && !fixed) return 0;  // the exponent is required then
    return static_cast<size_t>(at - first);
}

// The unnamed second parameter only selects the overload by type. Floats go straight to strtof,
// because reading a double and narrowing it would round twice.
double readC(const char* text, double) {
    return std::strtod(text, nullptr);
}
float readC(const char* text, float) {
    return std::strtof(text, nullptr);
}

template <class T>
std::from_chars_result parse(const char* first, const char* last, T& value, std::chars_format format) {
    if (format == std::chars_format::hex) return {first, std::errc::invalid_argument};  // not needed here
    size_t length = numberLength(first, last, format);
    if (length == 0) return {first, std::errc::invalid_argument};
    // The input need not end in a NUL, so the C library gets a copy that does. The copy also hides
    // what follows the prefix: "0x10" measures as "0", and strtod never sees the hexadecimal form.
    std::string text(first, length);
    // The C library sets errno on an error but doesn't clear it on success, so an old ERANGE would
    // be taken for this call's.
    errno = 0;
    T parsed = readC(text.c_str(), T{});
    // The C library reports underflow to zero and overflow to infinity as ERANGE; both are out of range.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed)))
        return {first + length, std::errc::result_out_of_range};
    // A subnormal result may come with ERANGE too, but it is neither zero nor infinite and is
    // accepted here.
    value = parsed;
    return {first + length, std::errc()};
}

// value == mantissa * 10^exponent, a candidate decimal for the shortest text.
struct Decimal {
    uint64_t mantissa;
    int exponent;
};

// Writes the candidate without a decimal point, so 1.5 is tried as "15e-1". Twenty mantissa
// digits, the "e" and a full int exponent fit in the 48 bytes.
template <class T>
bool readsBackAs(Decimal decimal, T value) {
    char text[48];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(decimal.mantissa),
                  decimal.exponent);
    return readC(text, T{}) == value;
}

uint64_t powerOfTen(int n) {
    uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The closest decimal of `digits` significant digits to value that reads back as value, if any. The
// nearest one can miss where the gap to the next smaller float is half the gap above (at powers of two) while
// the neighbour on the other side still reads back.
template <class T>
bool shortestAt(T value, int digits, Decimal* found) {
    char text[48];
    // One digit stands before the point and digits - 1 after it. Reading them all as an integer
    // scales the number up, and the exponent is lowered to match: 1.5 at two digits prints as
    // "1.5e+00" and becomes mantissa 15, exponent -1.
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    char* exponentAt = std::strchr(text, 'e');
    uint64_t mantissa = 0;
    for (const char* c = text; c != exponentAt; ++c)
        if (isDigit(*c)) mantissa = mantissa * 10 + static_cast<uint64_t>(*c - '0');
    Decimal nearest{mantissa, std::atoi(exponentAt + 1) - (digits - 1)};
    if (readsBackAs(nearest, value)) {
        *found = nearest;
        return true;
    }
    // A neighbour must keep the same number of digits, so stepping over a power of ten shifts the
    // exponent. With two digits, the one above 99e0 is 10e1 and the one below 10e0 is 99e-1.
    uint64_t top = powerOfTen(digits);
    Decimal above = nearest.mantissa + 1 == top ? Decimal{top / 10, nearest.exponent + 1}
                                                : Decimal{nearest.mantissa + 1, nearest.exponent};
    Decimal below = nearest.mantissa == top / 10 ? Decimal{top - 1, nearest.exponent - 1}
                                                 : Decimal{nearest.mantissa - 1, nearest.exponent};
    for (Decimal candidate : {above, below}) {
        if (readsBackAs(candidate, value)) {
            *found = candidate;
            return true;
        }
    }
    return false;
}

// Lays the digits out as printf's %f or %e would, whichever is shorter (%f on a tie). A whole number in %f
// shows all its digits, exact beyond the shortest ones, as the standard library does.
std::string layOut(double magnitude, bool negative, Decimal decimal) {
    // Trailing zeros move into the exponent, so 120e-1 becomes 12e0. A zero mantissa would keep
    // dividing forever, hence the second test.
    while (decimal.mantissa % 10 == 0 && decimal.mantissa != 0) {
        decimal.mantissa /= 10;
        ++decimal.exponent;
    }
    std::string digits = std::to_string(decimal.mantissa);
    int count = static_cast<int>(digits.size());
    int power = decimal.exponent + count - 1;  // of the first digit

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", power < 0 ? '-' : '+', std::abs(power));
    scientific += exponent;

    std::string fixed;
    // Three cases by where the point falls. A whole number is printed from the magnitude itself;
    // the largest double has 309 digits and fits the buffer. With 1234e-2, power is 1 and the
    // point goes inside: "12.34". With 5e-3, power is -3, so two zeros follow the point: "0.005".
    if (power >= count - 1) {
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", magnitude);
        fixed = whole;
    } else if (power >= 0)
        fixed = digits.substr(0, static_cast<size_t>(power + 1)) + "." +
                digits.substr(static_cast<size_t>(power + 1));
    else
        fixed = "0." + std::string(static_cast<size_t>(-power - 1), '0') + digits;

    std::string sign = negative ? "-" : "";
    // The sign would lengthen both forms alike, so it stays out of the comparison. 10000 ties with
    // "1e+04" and stays fixed, while 100000 is longer than "1e+05" and gives way to it.
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

template <class T>
std::string shortestText(T value) {
    // The sign bit also tells negative zero and negative NaN apart, which value < 0 would miss.
    bool negative = std::signbit(value);
    if (std::isnan(value)) return negative ? "-nan" : "nan";
    if (std::isinf(value)) return negative ? "-inf" : "inf";
    if (value == 0) return negative ? "-0" : "0";
    // Nine digits identify any float and seventeen any double, so the search finds a match by the
    // last round at the latest.
    constexpr int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    Decimal decimal{};
    for (int digits = 1; digits <= maxDigits; ++digits)
        if (shortestAt(std::fabs(value), digits, &decimal)) break;
    return layOut(std::fabs(static_cast<double>(value)), negative, decimal);
}

// Builds the whole text before touching the output, so a buffer that is too small stays unchanged.
// No terminating NUL is written; the returned pointer marks the end.
template <class T>
std::to_chars_result format(char* first, char* last, T value) {
    std::string text = shortestText(value);
    if (text.size() > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                 std::chars_format format) {
    return parse(first, last, value, format);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value,
                                 std::chars_format format) {
    return parse(first, last, value, format);
}
std::to_chars_result toChars(char* first, char* last, double value) {
    return format(first, last, value);
}
std::to_chars_result toChars(char* first, char* last, float value) {
    return format(first, last, value);
}

}  // namespace portable
}  // namespace FloatChars
