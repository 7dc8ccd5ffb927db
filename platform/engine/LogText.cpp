#include "platform/engine/LogText.h"

#include <algorithm>

namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

bool isContinuation(unsigned char c) {
    return (c & 0xc0) == 0x80;
}

// Bytes in the UTF-8 sequence a lead byte starts; 1 for anything else.
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xf0) return 4;
    if (lead >= 0xe0) return 3;
    if (lead >= 0xc0) return 2;
    return 1;
}

}  // namespace

std::string LogText::shown(std::string_view text, size_t maxBytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 3);
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t width = isControl(c) ? 4 : 1;
        if (out.size() + width > maxBytes) break;
        if (isControl(c)) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (i == text.size()) return out;
    // Never end on half a character.
    size_t start = out.size();
    while (start > 0 && out.size() - start < 4 && isContinuation(static_cast<unsigned char>(out[start - 1])))
        --start;
    if (start > 0) {
        --start;  // the lead byte, if the tail is a character at all
        if (out.size() - start < sequenceLength(static_cast<unsigned char>(out[start]))) out.resize(start);
    }
    return out + "...";
}
