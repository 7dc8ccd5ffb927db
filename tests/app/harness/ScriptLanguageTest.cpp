/*
 * Checks the script language without running a game. Script::parse turns source text into a head
 * and a list of steps, or refuses it with one message that names the line, its text and the
 * problem. StateQuery::holds then gets a JSON state, a dotted path, an operator and a value as
 * text, and answers whether the comparison holds, with a reason when it does not. Tables of cases
 * feed both halves, so a new rule is mostly a new row.
 */
#include <gtest/gtest.h>

#include "app/harness/Script.h"
#include "app/harness/ScriptCommands.h"
#include "app/harness/StateQuery.h"

namespace {

// One row of the table of refused lines: the text as written in the script and the words its
// message must contain.
struct BadLine {
    const char* line;
    const char* problem;  // a part of the message
};

class ScriptRefusesTest : public ::testing::TestWithParam<BadLine> {};

// The good "quit" after the bad line does not rescue the script, as one bad line refuses the whole
// source. The rows are short and hold no control bytes, so the message can be searched for the
// line exactly as written.
TEST_P(ScriptRefusesTest, NamesLineNumberTextAndProblem) {
    // The bad line comes after a good one, a blank one and a comment, so the number must be counted right.
    std::string source = std::string("wait 1\n\n# a comment\n") + GetParam().line + "\nquit\n";
    std::string error;
    EXPECT_FALSE(Script::parse(source, &error));
    EXPECT_NE(error.find("script line 4 ("), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().line), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
}

// Several rows sit right at a limit. 2147483648 is one more than the largest 32-bit int, and
// "screen 0x960" has the right shape but a width of zero. "up" takes no argument or two, so one is
// too few and three are too many. "seed 3" is a good seed refused for its place after "wait 1",
// while "seed -1" in the same place is refused for its value, so the argument is judged first.
INSTANTIATE_TEST_SUITE_P(
    ScriptBadLines, ScriptRefusesTest,
    ::testing::Values(BadLine{"jump 3", "unknown command"}, BadLine{"wait", "missing argument"},
                      BadLine{"wait 1 2", "extra argument '2'"},
                      BadLine{"wait soon", "'soon' is not a number"}, BadLine{"wait -1", "negative"},
                      BadLine{"wait nan", "not a number"}, BadLine{"frames 2.5", "not a whole number"},
                      BadLine{"frames -3", "out of range"}, BadLine{"tap 10", "missing argument"},
                      BadLine{"tap 10 x", "'x' is not a number"}, BadLine{"down 1 2 3", "extra argument"},
                      BadLine{"up 10", "missing argument"}, BadLine{"up 1 2 3", "extra argument"},
                      BadLine{"press", "missing argument"}, BadLine{"press a b", "extra argument"},
                      BadLine{"drag 00", "missing argument"}, BadLine{"drag 00 35", "'35' is not a cell"},
                      BadLine{"drag 0 01", "'0' is not a cell"}, BadLine{"shot", "missing argument"},
                      BadLine{"clock 60", "signed number"}, BadLine{"clock +x", "signed number"},
                      BadLine{"restart 1", "extra argument"}, BadLine{"pref get gold", "not a pref action"},
                      BadLine{"pref set gold float 1", "'float' is not a pref type"},
                      BadLine{"pref set gold int", "missing argument"},
                      BadLine{"pref set gold int 1.5", "not a whole number"},
                      BadLine{"pref set gold int 2147483648", "out of range"},
                      BadLine{"pref del gold now", "extra argument"},
                      BadLine{"remote intfreq", "missing argument"},
                      BadLine{"expect gold = 1", "'=' is not a comparison"},
                      BadLine{"expect gold ==", "missing argument"}, BadLine{"state now", "extra argument"},
                      BadLine{"seed 3", "seed belongs at the head"}, BadLine{"seed -1", "not a seed"},
                      BadLine{"screen 540", "not WxH"}, BadLine{"screen 0x960", "not WxH"}));

TEST(ScriptParseTest, SeedAndScreenAtTheHeadSetUpTheRunAndALaterScreenResizes) {
    std::string error;
    auto script = Script::parse(
        "# recorded\nseed 18446744073709551615\nscreen 540x960\nframes 2\nscreen 600x900\n", &error);
    ASSERT_TRUE(script) << error;
    // This is 2^64 - 1, the largest unsigned 64-bit value, which would not survive a trip through
    // a signed integer or a double.
    EXPECT_EQ(script->head().seed, 18446744073709551615ull);
    EXPECT_EQ(script->head().screenWidth, 540);
    EXPECT_EQ(script->head().screenHeight, 960);
    // Head lines stay in the step list and are only marked, so all four commands are counted and
    // the comment is not.
    ASSERT_EQ(script->steps().size(), 4u);
    EXPECT_TRUE(script->steps()[0].head);
    EXPECT_TRUE(script->steps()[1].head);
    EXPECT_FALSE(script->steps()[3].head);  // runs: resizes a headless screen
    EXPECT_FALSE(Script::parse("seed 1\nseed 2\n", &error));
    EXPECT_NE(error.find("set twice"), std::string::npos) << error;
}

// The line is shown once, whatever it holds: control bytes escaped, a huge line cut short.
TEST(ScriptParseTest, ABadLineIsShownOnceEscapedAndShort) {
    // Ten million characters, far beyond what a message should repeat.
    const std::string huge(10'000'000, 'x');
    // The length 8 is passed because the text holds a zero byte, where a plain C string would end
    // after "wa". The cuts count characters: a line is shown up to 80, here "wait " with 75 x's,
    // and an argument up to 40, each followed by three dots.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("wa\0it 1\x01", 8), "script line 1 (wa\\x00it 1\\x01): unknown command"},
        {"frobnicate", "script line 1 (frobnicate): unknown command"},
        {"seed 1\x01",
         "script line 1 (seed 1\\x01): '1\\x01' is not a seed (a non-negative whole number) "
         "(usage: seed N)"},
        {"wait " + huge, "script line 1 (wait " + std::string(75, 'x') + "...): '" + std::string(40, 'x') +
                             "...' is not a number (usage: wait SECONDS)"},
        {huge, "script line 1 (" + std::string(80, 'x') + "...): unknown command"},
    };
    for (const auto& [line, expected] : cases) {
        std::string error;
        EXPECT_FALSE(Script::parse(line, &error));
        // The whole message is compared, so text shown a second time would fail as well.
        EXPECT_EQ(error, expected);
    }
}

TEST(ScriptParseTest, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
    std::string error;
    auto script =
        Script::parse("# expect-exit: 0\n\n  \nwait 0.5\r\n   # indented comment\nframes 3\n", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->steps().size(), 2u);
    EXPECT_EQ(script->steps()[0].lineNumber, 4);
    EXPECT_EQ(script->steps()[0].command->name, "wait");
    EXPECT_DOUBLE_EQ(script->steps()[0].args.numbers.at(0), 0.5);
    EXPECT_EQ(script->steps()[1].lineNumber, 6);
    EXPECT_EQ(script->steps()[1].args.numbers.at(0), 3);
}

// The last argument of these commands runs to the end of the line, so inner blanks belong to it.
// Quotes are needed only to keep blanks at the ends or to give an empty value.
TEST(ScriptParseTest, TrailingTextKeepsBlanksAndDropsOnePairOfQuotes) {
    std::string error;
    auto script = Script::parse(
        "expect ui.levelTxt.text == LEVEL  1\n"
        "pref set name str \"  padded \"\n"
        "pref set empty str \"\"\n"
        "remote title Big  Army\n"
        "shot /tmp/a b.png\n"
        "clock -30\n",
        &error);
    ASSERT_TRUE(script) << error;
    const auto& steps = script->steps();
    // The words hold the arguments before the trailing text, without the command name.
    EXPECT_EQ(steps[0].args.words, (std::vector<std::string>{"ui.levelTxt.text", "=="}));
    EXPECT_EQ(steps[0].args.text, "LEVEL  1");
    EXPECT_EQ(steps[1].args.text, "  padded ");
    EXPECT_EQ(steps[2].args.text, "");
    EXPECT_EQ(steps[3].args.text, "Big  Army");
    EXPECT_EQ(steps[4].args.text, "/tmp/a b.png");
    // The sign is part of the number: "clock -30" gives -30, whereas "clock 60" is refused for
    // having none.
    EXPECT_EQ(steps[5].args.numbers.at(0), -30);
}

// The list is written out by hand, so a new command has to be added here to be covered.
TEST(ScriptParseTest, EveryCommandOfTheLanguageIsInTheTable) {
    for (const char* name : {"wait", "frames", "down", "move", "up", "tap", "drag", "press", "state", "shot",
                             "clock", "restart", "pref", "remote", "expect", "quit", "seed", "screen", "ads"})
        EXPECT_NE(findScriptCommand(name), nullptr) << name;
}

// ---- expect ----------------------------------------------------------------------------------------------

const nlohmann::ordered_json state = nlohmann::ordered_json::parse(R"({
    "gold": 150, "t": 1.5, "fightStarted": false, "device": "none",
    "my": [{"id": 3, "cell": "02"}, {"id": 1001, "cell": "10"}],
    "ui": {"victoryPanel": {"visible": true, "text": "LEVEL 2"}},
    "prefs": {"length": 7, "lvl": "12"}
})");

// One comparison as a script would write it after "expect", and whether it should hold against the
// state above.
struct Expectation {
    const char* path;
    const char* op;
    const char* value;
    bool holds;
};

class ScriptStateQueryTest : public ::testing::TestWithParam<Expectation> {};

// An answer of false must come with a reason. For a comparison that holds, the reason is not
// looked at.
TEST_P(ScriptStateQueryTest, ComparesLikeTheScriptSays) {
    const Expectation& e = GetParam();
    std::string why;
    EXPECT_EQ(StateQuery::holds(state, e.path, e.op, e.value, &why), e.holds)
        << e.path << " " << e.op << " " << e.value << ": " << why;
    if (!e.holds) {
        EXPECT_FALSE(why.empty());
    }
}

// The type of the stored value picks the kind of comparison, not the look of the expected text.
// Gold is the number 150, so "150.0" equals it, but lvl is the string "12", so "> 3" is refused
// although 12 is more than 3. The array has two entries, so index 2 is past its end, and -1 does
// not count from the back. The prefs object has two keys, yet its length reads 7 because it holds
// a key of that name.
INSTANTIATE_TEST_SUITE_P(
    ScriptExpectTable, ScriptStateQueryTest,
    ::testing::Values(
        // numbers as numbers, not as text
        Expectation{"gold", "==", "150", true}, Expectation{"gold", "==", "150.0", true},
        Expectation{"gold", ">", "99", true}, Expectation{"gold", "<", "99", false},
        Expectation{"gold", ">=", "150", true}, Expectation{"gold", "<=", "149.5", false},
        Expectation{"gold", "!=", "151", true}, Expectation{"t", "<", "2", true},
        // bools and strings by text
        Expectation{"fightStarted", "==", "false", true}, Expectation{"fightStarted", "!=", "true", true},
        Expectation{"device", "==", "none", true}, Expectation{"device", "==", "None", false},
        Expectation{"ui.victoryPanel.visible", "==", "true", true},
        Expectation{"ui.victoryPanel.text", "==", "LEVEL 2", true},
        // a number stored as text stays text: ordering refuses
        Expectation{"prefs.lvl", "==", "12", true}, Expectation{"prefs.lvl", ">", "3", false},
        Expectation{"device", "<", "z", false},
        // arrays by index, lengths
        Expectation{"my.0.id", "==", "3", true}, Expectation{"my.1.cell", "==", "10", true},
        Expectation{"my.length", "==", "2", true}, Expectation{"my.2.id", "==", "3", false},
        Expectation{"ui.length", "==", "1", true},
        // a key named length wins over the size
        Expectation{"prefs.length", "==", "7", true},
        // missing values fail every comparison
        Expectation{"level", "==", "1", false}, Expectation{"level", "!=", "1", false},
        Expectation{"gold.x", "==", "1", false}, Expectation{"my.-1.id", "==", "3", false}));

// Store keys and texts may hold any bytes; a comparison on them is an ordinary answer, never an exception.
TEST(ScriptStateQueryBytesTest, ValuesThatAreNotUtf8CompareWithoutThrowing) {
    nlohmann::ordered_json bytes = nlohmann::ordered_json::object();
    // The byte 0xff never occurs in UTF-8, and writing such a key out with the library's default
    // settings throws.
    bytes["prefs"]["\xff"] = 5;
    bytes["prefs"]["k"] = "\xfe\xff";
    // A string is compared byte by byte, so the two odd bytes equal themselves. An object is
    // compared by its written-out JSON, where each bad byte becomes the replacement character EF
    // BF BD: one for the key, two for the value of "k".
    const Expectation cases[] = {
        {"prefs", "==", "x", false},
        {"prefs", "!=", "x", true},
        {"prefs", "<", "x", false},
        {"prefs.k", "==", "\xfe\xff", true},
        {"prefs.k", "==", "x", false},
        {"prefs.\xff", "==", "5", true},
        {"prefs", "==", "{\"\xef\xbf\xbd\":5,\"k\":\"\xef\xbf\xbd\xef\xbf\xbd\"}", true},
    };
    for (const Expectation& e : cases) {
        std::string why;
        // Set beforehand because a throw would skip the assignment and leave the value read below
        // undefined.
        bool holds = false;
        EXPECT_NO_THROW(holds = StateQuery::holds(bytes, e.path, e.op, e.value, &why))
            << e.path << " " << e.op;
        EXPECT_EQ(holds, e.holds) << e.path << " " << e.op << " " << e.value << ": " << why;
        if (!e.holds) {
            EXPECT_FALSE(why.empty());
        }
    }
}

}  // namespace
