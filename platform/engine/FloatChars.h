#pragma once
#include <charconv>

// Floating-point std::from_chars and std::to_chars (shortest form) where the standard library has them; a
// portable version built on the C library where it does not (libc++ before 14, as in the web build). Same
// contract as the standard functions: no leading spaces or '+', "C" locale, the value is left untouched on
// failure.
namespace FloatChars {

std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                 std::chars_format format = std::chars_format::general);
std::from_chars_result fromChars(const char* first, const char* last, float& value,
                                 std::chars_format format = std::chars_format::general);
// The shortest text that reads back as the same value, fixed or scientific whichever is shorter.
std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);

// The portable versions, always built so they are tested against the standard library's where it has one.
namespace portable {
std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                 std::chars_format format);
std::from_chars_result fromChars(const char* first, const char* last, float& value, std::chars_format format);
std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);
}  // namespace portable

}  // namespace FloatChars
