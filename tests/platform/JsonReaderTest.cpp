/*
 * Checks three guards on outside input: JSON parsing under limits, reading files of bounded size,
 * and making text fit for a log line. A refusal gives its reason through a string the caller
 * passes in, and the tests compare that wording as well as the empty result. Tables of input and
 * expected output drive the tests, so a new case is mostly one more row.
 */
#include "platform/json/JsonReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/engine/LogText.h"
#include "platform/os/RegularFile.h"

namespace {

namespace fs = std::filesystem;

// With depth 2 and the default inner text this gives [[1]]: depth counts the arrays, and the
// number inside adds none.
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Parses text that must be refused and hands back the reason. An accepted text fails the test here
// but doesn't stop it, so the caller's comparison still runs.
std::string problemOf(const std::string& text, JsonLimits limits = {}) {
    std::string problem;
    EXPECT_FALSE(JsonReader::parse(text, limits, &problem).has_value()) << text.substr(0, 80);
    return problem;
}

TEST(JsonReader, ReadsWhatTheLimitsAllowAsTheUsualParserWould) {
    const std::string texts[] = {
        R"({"a": [1, -2, 3.5, "x", true, null, {"b": {}}], "c": 18446744073709551615})",
        nested(64),
        R"({"k": 1, "k": 2})",
        "  42 ",
    };
    for (const std::string& text : texts) {
        std::string problem;
        const auto json = JsonReader::parse(text, {}, &problem);
        ASSERT_TRUE(json.has_value()) << text.substr(0, 80) << ": " << problem;
        // For the repeated key k the reader has to end with the same value as the library,
        // whichever that is.
        EXPECT_EQ(*json, nlohmann::json::parse(text)) << text.substr(0, 80);
    }
}

TEST(JsonReader, RefusalsSayWhatAndWhereInOneShortLine) {
    // Columns count from 1: in the two-line case the brace is the 11th character of its line, the
    // first that can't continue tru.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"melee": {"levels": [{"attack": 1}, {"attack": 1e400}]}})",
         "field melee.levels[1].attack is a number beyond the range of a double"},
        {"[[1], [2, " + std::string(400, '9') + "]]",
         "field [1][1] is a number beyond the range of a double"},
        {"-1e400", "the top level is a number beyond the range of a double"},
        {R"({"a\u0000\u0001": 1e999})", "field a\\x00\\x01 is a number beyond the range of a double"},
        {"{\"a\": 1,\n  \"b\": tru}", "not valid JSON (line 2, column 11)"},
        {"{\"a\": 1} x", "not valid JSON (line 1, column 10)"},
        {"", "not valid JSON (line 1, column 1)"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(problemOf(text), expected) << text.substr(0, 80);
    // 2001 bytes against a limit of 1000; the number inside is valid JSON, so only the size can be
    // the reason.
    EXPECT_EQ(problemOf(std::string(2000, ' ') + "1", {1000, 64}), "the text is larger than 1000 bytes");

    // Whatever the document holds, the phrase stays short.
    const std::string longKey(10'000'000, 'k');
    const std::pair<std::string, std::string> bounded[] = {
        {nested(65), "field [0][0][0]"},
        {"{\"a\":" + nested(100'000) + "}", "field a[0][0]"},
        {"{\"" + longKey + "\": 1e999}", "field kkkkkkkk"},
        {"{\"" + longKey + "\": " + nested(70) + "}", "field kkkkkkkk"},
    };
    for (const auto& [text, start] : bounded) {
        const std::string problem = problemOf(text, {20'000'000, 64});
        EXPECT_EQ(problem.rfind(start, 0), 0u) << problem;
        EXPECT_LT(problem.size(), 250u) << problem;
        // The dots show that the path was cut before the verdict.
        EXPECT_NE(problem.find("... is "), std::string::npos) << problem;
    }
}

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheBound) {
    TempDir temp{"regularfile"};
    const fs::path dir = temp.path();
    // Each temporary stream closes at the end of its statement, so the bytes are in the file
    // before anything reads it.
    std::ofstream(dir / "small.json") << "{}";
    std::ofstream(dir / "big.json") << std::string(5000, ' ');
    std::vector<std::pair<fs::path, std::string>> refused = {
        {dir / "big.json", "is larger than 4096 bytes"},
        {"/dev/zero", "is not a regular file"},
        {dir, "is not a regular file"},
        {dir / "absent", "cannot be read"},
    };
    // A browser's file system makes a plain file of a pipe.
    if (::mkfifo((dir / "pipe").c_str(), 0600) == 0 && fs::is_fifo(dir / "pipe"))
        refused.push_back({dir / "pipe", "is not a regular file"});
    // A device without end or a pipe without a writer could keep a plain read busy or waiting
    // forever, so these must be turned down by kind.
    for (const auto& [path, expected] : refused) {
        std::string problem;
        EXPECT_FALSE(RegularFile::read(path, 4096, &problem).has_value()) << path;
        EXPECT_EQ(problem, expected) << path;
    }
    std::string problem;
    EXPECT_EQ(RegularFile::read(dir / "small.json", 4096, &problem), "{}");
}

TEST(LogText, EscapesControlBytesAndCutsAtWholeCharacters) {
    // max counts the bytes put out before the dots, with escapes at their written length: \x01
    // takes four, so a max of 3 leaves just the a.
    const struct {
        std::string text;
        size_t max;
        std::string shown;
    } cases[] = {
        {"plain", 80, "plain"},
        {std::string("a\0b\nc\x7f", 6), 80, "a\\x00b\\x0ac\\x7f"},
        {std::string(100, 'x'), 10, "xxxxxxxxxx..."},
        {"ab\xc3\xa9\xc3\xa9", 5, "ab\xc3\xa9..."},  // "abéé": the second é would not fit whole
        {"ab\xc3\xa9\xc3\xa9", 4, "ab\xc3\xa9..."},
        {"ab\xc3\xa9", 3, "ab..."},
        {"a\x01", 3, "a..."},  // an escape is never cut in half either
        {"\xe2\x82\xac\xe2\x82\xac", 4, "\xe2\x82\xac..."},
    };
    for (const auto& c : cases) EXPECT_EQ(LogText::shown(c.text, c.max), c.shown) << c.text;
}

}  // namespace
