#pragma once
#include <string>
#include <string_view>

// Text made safe inside HTML or SVG, as element content or as a quoted attribute value: & < > " ' become
// entities, and bytes that XML forbids (control characters other than tab and newline) become U+FFFD.
class XmlText {
  public:
    static std::string escaped(std::string_view text);
};
