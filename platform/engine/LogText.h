#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text that came from outside (a file, a flag, a script, a server) made safe to show inside one console or
// error line: control bytes become \xNN, so a NUL or a newline can't cut or split the line, and a long text
// is cut short, so a 10 MB token costs a line of ordinary length.
class LogText {
  public:
    // At most maxBytes of text (whole UTF-8 characters), then "..." when something was cut; the escapes
    // count toward the bound.
    static std::string shown(std::string_view text, size_t maxBytes = defaultMaxBytes);

    static constexpr size_t defaultMaxBytes = 80;
};
