/*
 * Copies the text in one pass, byte by byte, swapping the five markup characters for entities and
 * letting multi-byte UTF-8 sequences through unchanged.
 */
#include "charts/XmlText.h"

std::string XmlText::escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                // Without the cast, bytes from 0x80 up are negative where char is signed and would
                // be replaced too.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
                    out += "\xEF\xBF\xBD";
                else
                    out += c;
        }
    }
    return out;
}
