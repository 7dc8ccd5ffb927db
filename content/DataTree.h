#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// A content file's JSON as one array of values in the order they are written, each list or object followed
// by what it holds. The readers look a value up by its place in the array, and a path is worked out only
// when a message needs one. Texts point into the file's text where they hold no escapes, so that text must
// outlive the tree.
class DataTree {
  public:
    enum class Kind : uint8_t { null, boolean, integer, real, text, list, object };
    static constexpr uint32_t none = UINT32_MAX;

    struct Value {
        Kind kind = Kind::null;
        bool truth = false;    // a boolean's value
        uint32_t end = 0;      // the place just after this value and everything inside it
        std::string_view key;  // a member's key
        std::string_view text;
        double number = 0;  // every number, as a double (an integer converted)
        int64_t whole = 0;  // an integer
    };

    // Reads the plain JSON content files are written in, in one pass; nothing when the text is anything
    // else (escapes beyond the simple ones, a number out of the common ranges, nesting past maxDepth,
    // malformed JSON, ...), which the caller then reads the general way.
    static std::optional<DataTree> read(std::string_view text, int maxDepth);
    // The same tree made from a parsed document.
    static DataTree of(const nlohmann::json& json);

    const Value& operator[](uint32_t at) const { return values_[at]; }
    // The entries of a list or members of an object, each one's place.
    std::vector<uint32_t> children(uint32_t at) const;
    // The member named `key` of the object at `at` (of a repeated key, the last); none when there is none.
    uint32_t find(uint32_t at, std::string_view key) const;
    // "a.b[3].c" from the top to the value at `at`; "" for the top.
    std::string pathTo(uint32_t at) const;

  private:
    void add(const nlohmann::json& json, std::string_view key);

    std::vector<Value> values_;
    std::deque<std::string> owned_;  // texts that had escapes, decoded
};
