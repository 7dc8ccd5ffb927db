#include "content/DataTree.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/json/JsonReader.h"

namespace {

// Every value of a tree, with its path, kind and contents, one line each; a key repeated in an object shows
// only its last value, as the readers see it.
std::string shown(const DataTree& tree, uint32_t at = 0) {
    const DataTree::Value& v = tree[at];
    std::string line = "'" + tree.pathTo(at) + "' ";
    switch (v.kind) {
        case DataTree::Kind::null:
            line += "null";
            break;
        case DataTree::Kind::boolean:
            line += v.truth ? "true" : "false";
            break;
        case DataTree::Kind::integer:
            line += "int " + std::to_string(v.whole);
            break;
        case DataTree::Kind::real:
            line += "real";
            break;
        case DataTree::Kind::text:
            line += "text " + std::string(v.text);
            break;
        case DataTree::Kind::list:
            line += "list";
            break;
        case DataTree::Kind::object:
            line += "object";
            break;
    }
    if (v.kind == DataTree::Kind::integer || v.kind == DataTree::Kind::real) {
        char number[40];
        std::snprintf(number, sizeof number, " %.17g", v.number);
        line += number;
    }
    line += "\n";
    for (uint32_t child : tree.children(at))
        if (v.kind == DataTree::Kind::list || tree.find(at, tree[child].key) == child)
            line += shown(tree, child);
    return line;
}

DataTree general(const std::string& text) {
    std::string problem;
    std::optional<nlohmann::json> json = JsonReader::parse(text, JsonLimits{}, &problem);
    EXPECT_TRUE(json) << problem;
    return DataTree::of(json ? *json : nlohmann::json());
}

// What the one-pass reader takes, it must read as the general reader does: values, numbers to the bit,
// repeated keys, decoded escapes, and the paths the messages name.
TEST(DataTreeTest, ReadsWhatItTakesAsTheGeneralReaderDoes) {
    const char* texts[] = {
        R"({"a": {"b": [1, 2, {"c": "x"}]}, "d": [[], {}], "e": null})",
        R"({"n": [0, -0, 7, -12, 9223372036854775807, -9223372036854775808]})",
        R"({"r": [0.1, -0.0, 1.5e3, 2E-5, 1e308, 2.2250738585072014e-308, 0.30000000000000004, 123456789.123456789]})",
        R"({"b": [true, false], "k": 1, "k": "again", "z": {"k": [1], "k": {"x": 2}}})",
        R"({"s": "tab\there \"quoted\" back\\slash\/ line\nend\r\b\f", "u": "2× ünïcode 😀 €"})",
        " \t\r\n{ \"spaced\" : [ 1 , 2 ] } \n",
        R"({"": {"": [""]}})",
    };
    for (const char* text : texts) {
        std::optional<DataTree> plain = DataTree::read(text, JsonLimits{}.maxDepth);
        ASSERT_TRUE(plain) << text;
        EXPECT_EQ(shown(*plain), shown(general(text))) << text;
    }
}

// Whatever it does not take the general reader decides, with its own values or messages: malformed JSON,
// \u escapes, numbers outside 64 bits or a double, text that is not UTF-8, nesting past the limit.
TEST(DataTreeTest, LeavesEverythingElseToTheGeneralReader) {
    const std::string deep = std::string(64, '[') + std::string(64, ']');
    const std::string notDeep = std::string(63, '[') + std::string(63, ']');
    const std::string refused[] = {
        "",
        "{",
        R"({"a": 1,})",
        R"({"a" 1})",
        R"({"a": 01})",
        R"({"a": 1.})",
        R"({"a": .5})",
        R"({"a": -})",
        R"({"a": 1e})",
        R"({"a": +1})",
        R"({"a": tru})",
        R"({"a": 1} x)",
        R"({"a": "\u00e9"})",
        R"({"a": "\x"})",
        "{\"a\": \"line\nbreak\"}",
        R"({"a": 9223372036854775808})",
        R"({"a": -9223372036854775809})",
        R"({"a": 1e400})",
        R"({"a": 1e-400})",
        "{\"a\": \"\xC0\xAF\"}",
        "{\"a\": \"\xED\xA0\x80\"}",
        "{\"a\": \"\xF4\x90\x80\x80\"}",
        "{\"a\": \"\xE2\x82\"}",
        "\xEF\xBB\xBF{}",
        "{\"a\": " + deep + "}",
    };
    for (const std::string& text : refused) EXPECT_FALSE(DataTree::read(text, JsonLimits{}.maxDepth)) << text;
    EXPECT_TRUE(DataTree::read("{\"a\": " + notDeep + "}", JsonLimits{}.maxDepth));
}

TEST(DataTreeTest, FindsTheLastOfARepeatedKeyAndNothingForAMissingOne) {
    std::optional<DataTree> tree = DataTree::read(R"({"k": 1, "other": 2, "k": 3})", 64);
    ASSERT_TRUE(tree);
    const uint32_t k = tree->find(0, "k");
    ASSERT_NE(k, DataTree::none);
    EXPECT_EQ((*tree)[k].whole, 3);
    EXPECT_EQ(tree->find(0, "missing"), DataTree::none);
    EXPECT_EQ(tree->pathTo(k), "k");
}

}  // namespace
