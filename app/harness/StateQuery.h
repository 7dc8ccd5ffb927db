#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Reads the state by dotted path and compares a value, for the script's `expect`.
// A path walks objects by key and arrays by index; "length" gives the size of an array or object
// (unless an object has a key of that name). Numbers are compared as numbers; strings, bools and
// anything else by their text (a string's text is its content, a bool's "true"/"false").
class StateQuery {
  public:
    static bool isOperator(const std::string& op);
    // The value at path, or nullopt when the state has none.
    static std::optional<nlohmann::ordered_json> find(const nlohmann::ordered_json& state,
                                                      const std::string& path);
    // True when the value at path satisfies "op expected"; else *why says what was found.
    static bool holds(const nlohmann::ordered_json& state, const std::string& path, const std::string& op,
                      const std::string& expected, std::string* why);
    // The text a value is compared by.
    static std::string textOf(const nlohmann::ordered_json& value);
};
