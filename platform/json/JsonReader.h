#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Bounds on a JSON text that comes from outside the program (a server's answer, a file in the data dir, a
// content or settings file). Deeply nested documents would overflow the stack in every recursive walk over
// them (dump, copy, compare); huge ones would take the memory.
struct JsonLimits {
    size_t maxBytes = 1 << 20;
    int maxDepth = 64;  // arrays and objects inside each other
};

// Reads JSON texts within JsonLimits. Every problem comes back as one short phrase that names where in the
// document it is ("field melee.levels[3].attack is a number beyond the range of a double"); names taken
// from the document are escaped and cut short, so the phrase stays one line of ordinary length.
class JsonReader {
  public:
    // The document, or nullopt with *problem set: "the text is larger than N bytes", "not valid JSON (line L,
    // column C)", "field PATH is nested deeper than N levels", "field PATH is a number beyond the range of a
    // double" (PATH is "the top level" for a number that is the whole document).
    static std::optional<nlohmann::json> parse(std::string_view text, const JsonLimits& limits,
                                               std::string* problem);
};
