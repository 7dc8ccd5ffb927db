#pragma once
#include <string>
#include <string_view>

// Reads the formation notation ("M0:00 F3:12×1.5", "balanced <F, H+>: F(c1-1):11 ...") left to right. Every
// read first skips spaces; a read that does not match returns false and leaves the position where it was.
// The text must outlive the reader.
class NotationReader {
  public:
    explicit NotationReader(std::string_view notation) : text(notation) {}

    // True when only spaces are left.
    bool atEnd();
    // Reads `word` exactly.
    bool consume(std::string_view word);
    // True when the text goes on with `word`; reads nothing.
    bool startsWith(std::string_view word);
    // Reads one or more decimal digits.
    bool readInt(int& value);
    // Reads a cell code: exactly two digits, not followed by a third.
    bool readCell(std::string& cell);
    // Reads a decimal factor such as "1.2".
    bool readFactor(float& factor);
    // The unread text, for error messages.
    std::string rest() const { return std::string(text.substr(position)); }

  private:
    void skipSpaces();
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view text;
    std::size_t position = 0;
};
