/*
 * Turns script text into checked steps before any of them runs. Each line is trimmed, matched to a
 * command and parsed by it, then offered to the head, which takes the leading seed and screen
 * values. The first problem ends the parse, so a caller gets either a whole script or none. Line
 * order matters, because the first other command closes the head for good.
 */
#include "app/harness/Script.h"

#include "app/harness/ScriptCommands.h"
#include "platform/engine/LogText.h"

namespace {

std::string_view trimmed(std::string_view s) {
    // Dropping '\r' lets files with CRLF line ends parse. The result is a view into the caller's
    // text.
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

std::string ScriptStep::where() const {
    return "script line " + std::to_string(lineNumber) + " (" + LogText::shown(text) + "): ";
}

std::optional<Script> Script::parse(std::string_view source, std::string* error) {
    Script script;
    bool inHead = true;
    int number = 0;
    size_t pos = 0;
    // With <= a last line without a newline is still read; pos then becomes size + 1 and ends the
    // loop.
    while (pos <= source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = trimmed(source.substr(pos, end - pos));
        pos = end + 1;
        ++number;
        if (line.empty() || line.front() == '#') continue;

        ScriptStep step;
        step.lineNumber = number;
        step.text = std::string(line);
        ScriptLine words(line);
        step.command = findScriptCommand(words.name());
        // The message shows the line; an unknown command is its first word.
        std::string why = step.command ? step.command->parse(words, step.args) : "unknown command";
        // Only reached with a known command whose arguments parsed, since takeHead dereferences
        // step.command.
        if (why.empty()) why = script.takeHead(step, inHead);
        if (!why.empty()) {
            std::string usage = step.command ? " (usage: " + std::string(step.command->usage) + ")" : "";
            *error = step.where() + why + usage;
            return std::nullopt;
        }
        script.steps_.push_back(std::move(step));
    }
    return script;
}

std::string Script::takeHead(ScriptStep& step, bool& inHead) {
    bool seed = step.command->name == "seed", screen = step.command->name == "screen";
    if (!seed && !screen) {
        inHead = false;
        return {};
    }
    // After `seed 5`, `wait 1`, a `screen` line keeps head false and so runs as an ordinary step.
    if (!inHead) {
        // A screen line later on resizes the screen; a seed can only be chosen before the game starts.
        if (screen) return {};
        return "seed belongs at the head of the script, before the first command that runs the game";
    }
    step.head = true;
    if (seed) {
        if (head_.seed) return "the seed is set twice";
        head_.seed = std::stoull(step.args.words.at(0));
    } else {
        // Width and height are set together, so testing the width covers both.
        if (head_.screenWidth) return "the screen is set twice";
        head_.screenWidth = static_cast<int>(step.args.numbers.at(0));
        head_.screenHeight = static_cast<int>(step.args.numbers.at(1));
    }
    return {};
}

bool Script::draws() const {
    for (const ScriptStep& step : steps_)
        if (step.command && step.command->name == "shot") return true;
    return false;
}
