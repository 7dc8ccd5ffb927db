/*
 * Holds the portable float formatting and parsing to the standard library's results. Formatting is
 * compared as text over random bit patterns, powers of two and chosen values; parsing is compared
 * by stopping point, error code and value over a table of odd inputs. A last test formats random
 * doubles and parses them back with the portable pair alone. The random generators have fixed
 * seeds, so a failure comes back on each run.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/engine/FloatChars.h"

// The portable versions stand in for the standard library's where it lacks them (the web build); here they
// are held to the standard library's answers.
namespace {

template <class T>
std::string standardText(T value) {
    // Without a precision, to_chars gives the shortest text that reads back exactly. 64 bytes are
    // ample: a long double-precision case such as -2.2250738585072014e-308 takes 24.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "error";
}

template <class T>
std::string portableText(T value) {
    char buffer[64];
    auto [end, ec] = FloatChars::portable::toChars(buffer, buffer + sizeof buffer, value);
    // Made from [buffer, end), as toChars reports where the text ends and the buffer is not
    // zero-terminated. An error becomes a word, so it differs from any number's text.
    return ec == std::errc() ? std::string(buffer, end) : "error";
}

// The portable parse stops where the standard library's does, with its error and, where it reads a
// number, its value; a value it leaves alone stays -42 in both.
template <class T>
void expectSameParse(const char* first, const char* last, std::chars_format format, const std::string& what) {
    T expected = -42, actual = -42;
    auto want = std::from_chars(first, last, expected, format);
    auto got = FloatChars::portable::fromChars(first, last, actual, format);
    // Compared as a distance from the start, which reads better in a failure than two addresses.
    EXPECT_EQ(got.ptr - first, want.ptr - first) << what;
    EXPECT_EQ(got.ec, want.ec) << what;
    // NaN is not equal even to itself, so for it only the stopping point and the error are
    // compared.
    if (!std::isnan(expected)) {
        EXPECT_EQ(actual, expected) << what;
    }
}

// Random bit patterns cover every exponent; the powers of two are where the shortest digits are hardest.
template <class T, class Bits>
void sweepTextAgainstStandard() {
    std::mt19937_64 random(7);
    for (int i = 0; i < 60000; ++i) {
        // The cast keeps the low 32 bits of each draw for float and all 64 for double; bit_cast
        // needs the sizes to match.
        T value = std::bit_cast<T>(static_cast<Bits>(random()));
        if (std::isnan(value)) continue;
        // ASSERT stops the sweep at the first mismatch instead of printing thousands; hexfloat
        // shows the exact value.
        ASSERT_EQ(portableText(value), standardText(value)) << std::hexfloat << value;
    }
    // min_exponent and max_exponent are one above the real power, hence the -1 on both: double
    // runs from 2^-1022 to 2^1023, float from 2^-126 to 2^127.
    for (int e = std::numeric_limits<T>::min_exponent - 1; e <= std::numeric_limits<T>::max_exponent - 1;
         ++e) {
        T value = std::ldexp(T(1), e);
        ASSERT_EQ(portableText(value), standardText(value)) << std::hexfloat << value;
        ASSERT_EQ(portableText(-value), standardText(-value)) << std::hexfloat << value;
    }
}

}  // namespace

TEST(FloatChars, ShortestTextMatchesTheStandardLibrary) {
    sweepTextAgainstStandard<double, uint64_t>();
    sweepTextAgainstStandard<float, uint32_t>();
    // Signed zeros, infinities, the smallest subnormal, and sizes around which the shorter of
    // plain and exponent notation changes.
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              0.1,
                              100.0,
                              1e21,
                              1e22,
                              123456789.0,
                              0.0001,
                              1e-5,
                              0.75,
                              1.5e-7,
                              5e-324,
                              1e308,
                              0.3,
                              2.5,
                              1e16,
                              12345678901234567890.0,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double d : doubles) EXPECT_EQ(portableText(d), standardText(d)) << d;
    // Includes the largest finite float and the smallest subnormal one.
    const float floats[] = {0.0f, 1.2f, 0.1f, 0.75f, 1e10f, 3.4028235e38f, 1e-45f, 33.333f, 1e-4f};
    for (float f : floats) EXPECT_EQ(portableText(f), standardText(f)) << f;
}

TEST(FloatChars, ShortestTextRefusesABufferTooSmall) {
    char buffer[4];
    // "0.125" needs five characters and the buffer has four. As in the standard library, the
    // returned pointer is then the end of the buffer.
    auto [end, ec] = FloatChars::portable::toChars(buffer, buffer + sizeof buffer, 0.125);
    EXPECT_EQ(ec, std::errc::value_too_large);
    EXPECT_EQ(end, buffer + sizeof buffer);
}

TEST(FloatChars, ParsingMatchesTheStandardLibrary) {
    struct Case {
        const char* text;
        std::chars_format format;
    };
    const auto general = std::chars_format::general;
    const auto fixed = std::chars_format::fixed;
    const auto scientific = std::chars_format::scientific;
    // Where parsing stops matters as much as the value. A leading space or plus is refused, "1e"
    // reads 1 and stops before the e, "0x1p3" reads 0 and stops before the x, and "1e5" as fixed
    // stops after the 1. "2.5" as scientific fails because that format demands an exponent.
    const Case cases[] = {
        {"0", general},
        {"-0", general},
        {"1.5", general},
        {"  1", general},
        {"+1", general},
        {"", general},
        {"-", general},
        {".5", general},
        {"5.", general},
        {".", general},
        {"1e5", general},
        {"1e5", fixed},
        {"1e", general},
        {"1e+", general},
        {"1E-3x", general},
        {"2.5e3", scientific},
        {"2.5", scientific},
        {"inf", general},
        {"-Infinity", general},
        {"infin", general},
        {"nan", general},
        {"nan(12)", general},
        {"nan(", general},
        {"0x1p3", general},
        {"1e400", general},
        {"1e-400", general},
        {"12abc", general},
        {"0.1000000000000000055511151231257827", general},
        {"1.25 ", fixed},
        {"007", general},
        {"3.4028235e38", general},
        {"1e39", general},
    };
    for (const Case& c : cases) {
        const char* first = c.text;
        // The parser takes a range, so the end is passed explicitly and the terminating zero is
        // not part of it.
        const char* last = c.text + std::char_traits<char>::length(c.text);
        expectSameParse<double>(first, last, c.format, '"' + std::string(c.text) + '"');
        // The same text can differ by type: 1e39 fits a double but is out of range for a float.
        expectSameParse<float>(first, last, c.format, '"' + std::string(c.text) + "\" as float");
    }
}

TEST(FloatChars, ShortestTextReadsBack) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 30000; ++i) {
        double value = std::bit_cast<double>(random());
        // Infinity and NaN are left out; this test is about digits.
        if (!std::isfinite(value)) continue;
        std::string text = portableText(value);
        double back = 0;
        auto [end, ec] = FloatChars::portable::fromChars(text.data(), text.data() + text.size(), back,
                                                         std::chars_format::general);
        ASSERT_EQ(ec, std::errc()) << text;
        // The whole text must be used up, or a parse that stopped early could go unnoticed.
        ASSERT_EQ(end, text.data() + text.size()) << text;
        // Exact equality, with no tolerance: the shortest text must still lead back to the same
        // double.
        ASSERT_EQ(back, value) << text;
    }
}
