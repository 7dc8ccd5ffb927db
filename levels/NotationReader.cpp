/*
 * Reads formation text piece by piece from a position that moves forward. Each read skips spaces
 * first and, when it fails, moves no further than those spaces, so a caller can try another form
 * at the same place.
 */
#include "levels/NotationReader.h"

#include <charconv>

#include "platform/engine/FloatChars.h"

bool NotationReader::atEnd() {
    skipSpaces();
    return position == text.size();
}

bool NotationReader::consume(std::string_view word) {
    if (!startsWith(word)) return false;
    position += word.size();
    return true;
}

bool NotationReader::startsWith(std::string_view word) {
    skipSpaces();
    return text.substr(position).starts_with(word);
}

// The digit test refuses a sign. A number too large for int also fails, and value then keeps its
// old content.
bool NotationReader::readInt(int& value) {
    skipSpaces();
    const char* begin = text.data() + position;
    const char* end = text.data() + text.size();
    if (begin == end || !isDigit(*begin)) return false;
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc()) return false;
    position += static_cast<std::size_t>(stop - begin);
    return true;
}

// Takes exactly two digits: 12×1.4 yields 12, while 123 is refused rather than cut short.
bool NotationReader::readCell(std::string& cell) {
    skipSpaces();
    std::string_view left = text.substr(position);
    if (left.size() < 2 || !isDigit(left[0]) || !isDigit(left[1])) return false;
    if (left.size() > 2 && isDigit(left[2])) return false;
    cell = std::string(left.substr(0, 2));
    position += 2;
    return true;
}

// Must begin with a digit, so -1.5 and .5 both fail.
bool NotationReader::readFactor(float& factor) {
    skipSpaces();
    const char* begin = text.data() + position;
    const char* end = text.data() + text.size();
    if (begin == end || !isDigit(*begin)) return false;
    auto [stop, error] = FloatChars::fromChars(begin, end, factor, std::chars_format::fixed);
    if (error != std::errc()) return false;
    position += static_cast<std::size_t>(stop - begin);
    return true;
}

void NotationReader::skipSpaces() {
    while (position < text.size() && text[position] == ' ') ++position;
}
