#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/harness/Script.h"

class GameRunner;

// A script line split into words at blanks; the first word is the command's name.
class ScriptLine {
  public:
    explicit ScriptLine(std::string_view line);
    std::string_view name() const {
        return words_.empty() ? std::string_view() : std::string_view(words_[0]);
    }
    size_t argCount() const { return words_.empty() ? 0 : words_.size() - 1; }
    const std::string& arg(size_t i) const { return words_.at(i + 1); }
    // The line as written from argument i to its end; one pair of double quotes around it is removed, so
    // "" is an empty text and "  a  " keeps its blanks.
    std::string restFrom(size_t i) const;

  private:
    std::string line_;
    std::vector<std::string> words_;
    std::vector<size_t> starts_;  // offset of each word in line_
};

// How a step ended. Error and ExpectFailed end the script (exit codes 2 and 3).
struct StepResult {
    enum class Kind { Next, Quit, Error, ExpectFailed };
    Kind kind = Kind::Next;
    std::string message;

    static StepResult next() { return {}; }
    static StepResult quit() { return {Kind::Quit, {}}; }
    static StepResult error(std::string message) { return {Kind::Error, std::move(message)}; }
    static StepResult expectFailed(std::string message) { return {Kind::ExpectFailed, std::move(message)}; }
};

// One command of the script language. The interpreter is this table: a new command is one entry in
// ScriptCommands.cpp with its parser and its action.
struct ScriptCommand {
    std::string_view name;
    std::string_view usage;  // shown with a parse error, e.g. "wait SECONDS"
    // Checks the arguments and stores what run needs; returns the problem, empty when the line is good.
    // Runs before anything in the script runs, so it must not touch the game.
    std::string (*parse)(const ScriptLine& line, ScriptArgs& args);
    StepResult (*run)(GameRunner& runner, const ScriptArgs& args);
    // What the command does lies outside the frames it runs (the store, the remote server, the ad network,
    // the clock, a restart, a state line): a recorded session writes the line down as it was given. The
    // frames of the other commands are recorded one by one instead.
    bool recordedAsWritten = false;
};

const std::vector<ScriptCommand>& scriptCommands();
// nullptr for a name that is not a command.
const ScriptCommand* findScriptCommand(std::string_view name);
