#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScriptCommand;

// What a command's parser made of its line: numbers and words in the order the command defines them, and
// a trailing free text (a file name, a string value) where the command takes one.
struct ScriptArgs {
    std::vector<double> numbers;
    std::vector<std::string> words;
    std::string text;
};

// One command line of a script, checked and ready to run.
struct ScriptStep {
    int lineNumber = 0;  // 1-based, in the source
    std::string text;    // the line as written, for messages
    const ScriptCommand* command = nullptr;
    ScriptArgs args;
    // A `seed` or `screen` line at the head of the script: it sets up the run before it starts, so running
    // the script skips it.
    bool head = false;

    // "script line N (TEXT): " - the start of every message about this step.
    std::string where() const;
};

// How the script wants its run set up: the `seed N` and `screen WxH` lines before its first other command.
// They stand for the flags --seed and --screen and win over them, so a recorded session replays on the
// seed and screen it was recorded on.
struct ScriptHead {
    std::optional<uint64_t> seed;
    std::optional<int> screenWidth, screenHeight;
};

// A whole script, parsed before anything runs: one command a line; blank lines and lines whose first
// non-blank character is '#' are skipped.
class Script {
  public:
    // On the first bad line returns nullopt and sets *error to one line naming its number and text.
    static std::optional<Script> parse(std::string_view source, std::string* error);
    const std::vector<ScriptStep>& steps() const { return steps_; }
    const ScriptHead& head() const { return head_; }
    // Whether some step draws a frame (`shot`); a headless run that never does needs no fonts.
    bool draws() const;

  private:
    // Takes a seed or screen line into the head while the head lasts; returns the problem, if any.
    std::string takeHead(ScriptStep& step, bool& inHead);

    std::vector<ScriptStep> steps_;
    ScriptHead head_;
};
