/*
 * Defines the script language's commands as one table, each row pairing an argument parser with
 * the action that carries it out on a GameRunner. A line is cut into words by ScriptLine,
 * findScriptCommand picks the row by name, and the row's parser checks the arguments and fills
 * ScriptArgs with words, numbers and text. The action later reads those by position without
 * testing them again, so the two functions of a row must agree on what is stored and in what
 * order. Parsers report a problem as text, empty meaning good.
 */
#include "app/harness/ScriptCommands.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/harness/DragCommand.h"
#include "app/harness/GameRunner.h"
#include "app/harness/StateQuery.h"
#include "app/runtime/CommandLine.h"
#include "platform/engine/FloatChars.h"
#include "platform/engine/LogText.h"
#include "platform/store/PrefStore.h"

// words_ and starts_ grow together, so starts_[n] is the offset of words_[n]; restFrom relies on
// that. Runs of blanks give no empty words, and a blank line leaves both lists empty.
ScriptLine::ScriptLine(std::string_view line) : line_(line) {
    size_t pos = 0;
    while (true) {
        pos = line_.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) break;
        size_t end = line_.find_first_of(" \t", pos);
        if (end == std::string::npos) end = line_.size();
        starts_.push_back(pos);
        words_.push_back(line_.substr(pos, end - pos));
        pos = end;
    }
}

// Word 0 is the command's name, so argument i begins at starts_[i + 1]; an argument that isn't
// there gives an empty text. In 'shot "my pic.png"' the words are split at the inner blank, but
// restFrom(0) gives the whole my pic.png.
std::string ScriptLine::restFrom(size_t i) const {
    if (i + 1 >= starts_.size()) return {};
    std::string rest = line_.substr(starts_[i + 1]);
    rest.erase(rest.find_last_not_of(" \t\r") + 1);
    // The size test keeps a lone quote, which is both front and back, from being taken for a pair.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return rest;
}

namespace {

// A word of the line in a message: the line itself is shown once in front of it, so this stays short.
std::string quoted(const std::string& word) {
    return "'" + LogText::shown(word, 40) + "'";
}

constexpr double maxWaitSeconds = 1e7;  // about 16 weeks; keeps the frame count far from overflow

// ---- argument checks -------------------------------------------------------------------------------------

std::string wantCount(const ScriptLine& line, size_t count) {
    if (line.argCount() < count) return "missing argument";
    if (line.argCount() > count) return "extra argument " + quoted(line.arg(count));
    return {};
}

// For commands that may end in free text, which can hold blanks and so count as several words.
std::string wantAtLeast(const ScriptLine& line, size_t count) {
    return line.argCount() < count ? "missing argument" : "";
}

// The word must be used up to its end, so 12x fails. NaN has to be turned away here, since it
// would slip through a test such as value < min || value > max.
bool readNumber(const std::string& word, double* value) {
    auto [end, ec] = FloatChars::fromChars(word.data(), word.data() + word.size(), *value);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(*value);
}

// Appends to args.numbers, so the order of calls in a parser is the order in which the action
// finds the values.
std::string number(const ScriptLine& line, size_t i, ScriptArgs& args) {
    double value = 0;
    if (!readNumber(line.arg(i), &value)) return quoted(line.arg(i)) + " is not a number";
    args.numbers.push_back(value);
    return {};
}

// Whole means having no fraction: 3.0 passes and 3.5 doesn't. Both bounds are inclusive, and they
// are what lets the actions cast the stored double to an integer type without overflow.
std::string wholeNumber(const ScriptLine& line, size_t i, double min, double max, ScriptArgs& args) {
    double value = 0;
    if (!readNumber(line.arg(i), &value) || value != std::floor(value))
        return quoted(line.arg(i)) + " is not a whole number";
    if (value < min || value > max) return quoted(line.arg(i)) + " is out of range";
    args.numbers.push_back(value);
    return {};
}

// Grid cells are named by row (0-2) then column (0-4).
std::string cell(const ScriptLine& line, size_t i, ScriptArgs& args) {
    const std::string& code = line.arg(i);
    // The length is tested first, so code[0] and code[1] are there to read. 14 is row 1, column 4;
    // 30 fails on its row and 05 on its column.
    if (code.size() != 2 || code[0] < '0' || code[0] > '2' || code[1] < '0' || code[1] > '4')
        return quoted(code) + " is not a cell (row 0-2 then column 0-4, e.g. 03)";
    args.words.push_back(code);
    return {};
}

std::string noArgs(const ScriptLine& line, ScriptArgs&) {
    return wantCount(line, 0);
}

std::string point(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantCount(line, 2); !why.empty()) return why;
    if (auto why = number(line, 0, args); !why.empty()) return why;
    return number(line, 1, args);
}

// up, or up X Y: the finger lifted where it is, or where it has just moved.
std::string optionalPoint(const ScriptLine& line, ScriptArgs& args) {
    // Leaving args.numbers empty is how the action learns that no point was given. A single
    // argument goes on to point, which reports a missing argument.
    if (line.argCount() == 0) return {};
    return point(line, args);
}

// The seed is read as a 64-bit integer, not through readNumber, because a double can't hold every
// whole number above 2^53. A minus sign, a fraction or a value of 2^64 and above fails.
std::string seedValue(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantCount(line, 1); !why.empty()) return why;
    const std::string& word = line.arg(0);
    uint64_t seed = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), seed);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size())
        return quoted(word) + " is not a seed (a non-negative whole number)";
    args.words.push_back(word);
    return {};
}

std::string screenSize(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantCount(line, 1); !why.empty()) return why;
    int w = 0, h = 0;
    if (!CommandLine::parseScreen(line.arg(0), &w, &h))
        return quoted(line.arg(0)) + " is not WxH with whole numbers from 1 to 16384";
    args.numbers = {static_cast<double>(w), static_cast<double>(h)};
    return {};
}

std::string seconds(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantCount(line, 1); !why.empty()) return why;
    if (auto why = number(line, 0, args); !why.empty()) return why;
    if (args.numbers[0] < 0) return "seconds can't be negative";
    return args.numbers[0] > maxWaitSeconds ? quoted(line.arg(0)) + " is out of range" : "";
}

std::string deliveryWait(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantCount(line, 1); !why.empty()) return why;
    if (auto why = number(line, 0, args); !why.empty()) return why;
    return args.numbers[0] > 0 && args.numbers[0] <= 600 ? "" : "seconds must lie in 0..600, above 0";
}

std::string frameCount(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantCount(line, 1); !why.empty()) return why;
    return wholeNumber(line, 0, 0, 1e9, args);
}

// The drag's target: a cell, or the sell spot.
std::string cellThenTarget(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantCount(line, 2); !why.empty()) return why;
    if (auto why = cell(line, 0, args); !why.empty()) return why;
    // The sell spot is tested before the word is read as a cell. Either way words holds the source
    // cell and then the target.
    if (line.arg(1) == sellSpotTarget) {
        args.words.push_back(line.arg(1));
        return {};
    }
    return cell(line, 1, args);
}

std::string oneWord(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantCount(line, 1); !why.empty()) return why;
    args.words.push_back(line.arg(0));
    return {};
}

std::string fileName(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantAtLeast(line, 1); !why.empty()) return why;
    // The text is taken from the line, not from the words, so a name may hold blanks. Empty quotes
    // count as one argument but leave no text, hence the second test.
    args.text = line.restFrom(0);
    return args.text.empty() ? "missing argument" : "";
}

std::string clockStep(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantCount(line, 1); !why.empty()) return why;
    const std::string& word = line.arg(0);
    double value = 0;
    bool signedNumber = !word.empty() && (word[0] == '+' || word[0] == '-');
    // A leading plus is cut off before the number is read and a minus is left on: +3600 is read
    // from 3600, -60 as it stands. signedNumber is tested first so that word[0] isn't reached with
    // an empty word.
    if (!signedNumber || !readNumber(word.substr(word[0] == '+' ? 1 : 0), &value))
        return quoted(word) + " is not a signed number of seconds (e.g. +3600)";
    args.numbers.push_back(value);
    return {};
}

// pref set KEY int V | pref set KEY str V | pref del KEY
std::string prefEdit(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantAtLeast(line, 2); !why.empty()) return why;
    const std::string& action = line.arg(0);
    // "pref set gold int 5" ends as words {set, gold, int} and numbers {5}; with str the value
    // goes to args.text instead, and del stores two words only. prefEditRun reads just these
    // places.
    args.words = {action, line.arg(1)};
    if (action == "del") return wantCount(line, 2);
    if (action != "set") return quoted(action) + " is not a pref action (set or del)";
    if (auto why = wantAtLeast(line, 4); !why.empty()) return why;
    const std::string& type = line.arg(2);
    args.words.push_back(type);
    if (type == "int") {
        if (auto why = wantCount(line, 4); !why.empty()) return why;
        return wholeNumber(line, 3, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                           args);
    }
    if (type != "str") return quoted(type) + " is not a pref type (int or str)";
    // At least four arguments were asked for above, so an empty value has to be written as "" to
    // count as one.
    args.text = line.restFrom(3);
    return {};
}

std::string remoteValue(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantAtLeast(line, 2); !why.empty()) return why;
    args.words.push_back(line.arg(0));
    args.text = line.restFrom(1);
    return {};
}

// ads fill F | ads latency S | ads consent-state N
std::string adsSetting(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantCount(line, 2); !why.empty()) return why;
    const std::string& what = line.arg(0);
    // words[0] keeps the setting's name and numbers[0] its value, whichever setting it is; what
    // differs is the allowed range, with both ends included.
    args.words.push_back(what);
    if (what == "fill") {
        if (auto why = number(line, 1, args); !why.empty()) return why;
        return args.numbers[0] < 0 || args.numbers[0] > 1 ? "a fill rate lies in 0..1" : "";
    }
    if (what == "latency") {
        if (auto why = number(line, 1, args); !why.empty()) return why;
        return args.numbers[0] < 0 || args.numbers[0] > maxWaitSeconds
                   ? quoted(line.arg(1)) + " is out of range"
                   : "";
    }
    if (what == "consent-state") return wholeNumber(line, 1, 0, 2, args);
    return quoted(what) + " is not an ad setting (fill, latency or consent-state)";
}

// The last branch takes whatever isn't fill or latency, which works because adsSetting lets just
// one other name through. A new setting needs a branch here as well as there.
StepResult adsSettingRun(GameRunner& runner, const ScriptArgs& args) {
    const std::string& what = args.words[0];
    if (what == "fill")
        runner.setAdFillRate(args.numbers[0]);
    else if (what == "latency")
        runner.setAdLoadLatency(args.numbers[0]);
    else
        runner.setAdConsentDialogState(static_cast<int>(args.numbers[0]));
    return StepResult::next();
}

// A wrong operator is caught while parsing, but the path is not: it can only be looked up in the
// state that exists when the step runs. "expect level >= 3" gives words {level, >=} and the text
// 3.
std::string expectation(const ScriptLine& line, ScriptArgs& args) {
    if (auto why = wantAtLeast(line, 3); !why.empty()) return why;
    if (!StateQuery::isOperator(line.arg(1)))
        return quoted(line.arg(1)) + " is not a comparison (== != < <= > >=)";
    args.words = {line.arg(0), line.arg(1)};
    args.text = line.restFrom(2);
    return {};
}

// ---- actions ---------------------------------------------------------------------------------------------

Vec2 pixelAt(const ScriptArgs& args) {
    return {static_cast<float>(args.numbers[0]), static_cast<float>(args.numbers[1])};
}

StepResult tapAt(GameRunner& runner, Vec2 pixel) {
    runner.pointerDown(pixel);
    runner.pointerUp();
    return StepResult::next();
}

// The control is looked up when the step runs, because a parser must not touch the game. A name
// with no visible control ends the script as an error.
StepResult press(GameRunner& runner, const ScriptArgs& args) {
    auto centre = runner.visibleControlCentre(args.words[0]);
    if (!centre) return StepResult::error("no visible control named " + quoted(args.words[0]));
    return tapAt(runner, *centre);
}

// ok stays true for a delete, which reports no result here. words[2] may be read only after the
// del test, since prefEdit stores no type for a delete.
StepResult prefEditRun(GameRunner& runner, const ScriptArgs& args) {
    PrefStore& store = runner.store();
    const std::string& key = args.words[1];
    bool ok = true;
    if (args.words[0] == "del")
        store.deleteKey(key);
    else if (args.words[2] == "int")
        ok = store.setInt(key, static_cast<int32_t>(args.numbers[0]));
    else
        ok = store.setString(key, args.text);
    return ok ? StepResult::next() : StepResult::error("the store refused the write");
}

// The state is printed only when the comparison fails, so the output holds it beside the reason.
StepResult expectRun(GameRunner& runner, const ScriptArgs& args) {
    std::string why;
    if (StateQuery::holds(runner.peekState(), args.words[0], args.words[1], args.text, &why))
        return StepResult::next();
    runner.printState();
    return StepResult::expectFailed("expect failed: " + why);
}

// recordedAsWritten is false in the rows that leave it out. The lambdas capture nothing, which is
// what lets them become plain function pointers.
const std::vector<ScriptCommand> commands = {
    {"wait", "wait SECONDS", seconds,
     [](GameRunner& r, const ScriptArgs& a) {
         r.waitSeconds(a.numbers[0]);
         return StepResult::next();
     }},
    {"frames", "frames N", frameCount,
     [](GameRunner& r, const ScriptArgs& a) {
         r.runFrames(static_cast<int64_t>(a.numbers[0]));
         return StepResult::next();
     }},
    {"down", "down X Y", point,
     [](GameRunner& r, const ScriptArgs& a) {
         r.pointerDown(pixelAt(a));
         return StepResult::next();
     }},
    {"move", "move X Y", point,
     [](GameRunner& r, const ScriptArgs& a) {
         r.pointerMove(pixelAt(a));
         return StepResult::next();
     }},
    {"up", "up [X Y]", optionalPoint,
     [](GameRunner& r, const ScriptArgs& a) {
         if (a.numbers.empty())
             r.pointerUp();
         else
             r.pointerUp(pixelAt(a));
         return StepResult::next();
     }},
    {"tap", "tap X Y", point, [](GameRunner& r, const ScriptArgs& a) { return tapAt(r, pixelAt(a)); }},
    {"drag", "drag CELL CELL|sellSpot", cellThenTarget, runDragCommand},
    {"press", "press NAME", oneWord, press},
    {"state", "state", noArgs,
     [](GameRunner& r, const ScriptArgs&) {
         r.printState();
         return StepResult::next();
     },
     true},
    {"shot", "shot FILE", fileName,
     [](GameRunner& r, const ScriptArgs& a) {
         std::string why;
         return r.shot(a.text, &why) ? StepResult::next() : StepResult::error(why);
     }},
    {"clock", "clock +SECONDS", clockStep,
     [](GameRunner& r, const ScriptArgs& a) {
         r.advanceClock(a.numbers[0]);
         return StepResult::next();
     },
     true},
    {"restart", "restart", noArgs,
     [](GameRunner& r, const ScriptArgs&) {
         std::string why;
         return r.restart(&why) ? StepResult::next() : StepResult::error(why);
     },
     true},
    {"deliver", "deliver SECONDS", deliveryWait,
     [](GameRunner& r, const ScriptArgs& a) {
         std::string why;
         // A delivery that doesn't succeed counts as a failed expectation, not as an error as in
         // shot or restart.
         return r.deliver(a.numbers[0], &why) ? StepResult::next() : StepResult::expectFailed(why);
     }},
    {"pref", "pref set KEY int V | pref set KEY str V | pref del KEY", prefEdit, prefEditRun, true},
    {"remote", "remote KEY VALUE", remoteValue,
     [](GameRunner& r, const ScriptArgs& a) {
         std::string why;
         return r.setRemote(a.words[0], a.text, &why) ? StepResult::next() : StepResult::error(why);
     },
     true},
    {"ads", "ads fill F | ads latency S | ads consent-state N", adsSetting, adsSettingRun, true},
    {"seed", "seed N", seedValue,
     [](GameRunner&, const ScriptArgs&) {
         // Only a head line gets past the parser, and the runner skips those.
         return StepResult::error("seed belongs at the head of the script");
     }},
    {"screen", "screen WxH", screenSize,
     [](GameRunner& r, const ScriptArgs& a) {
         std::string why;
         return r.resizeScreen(static_cast<int>(a.numbers[0]), static_cast<int>(a.numbers[1]), &why)
                    ? StepResult::next()
                    : StepResult::error(why);
     }},
    {"expect", "expect PATH OP VALUE", expectation, expectRun},
    {"quit", "quit", noArgs, [](GameRunner&, const ScriptArgs&) { return StepResult::quit(); }},
};

}  // namespace

const std::vector<ScriptCommand>& scriptCommands() {
    return commands;
}

// Names must match exactly, case included. The pointer leads into the constant table, so the
// caller must not free it.
const ScriptCommand* findScriptCommand(std::string_view name) {
    for (const ScriptCommand& c : commands)
        if (c.name == name) return &c;
    return nullptr;
}
