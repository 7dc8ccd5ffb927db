/*
 * Turns the argument list into a CommandLine in one pass from left to right, starting from the
 * struct's defaults. Number and size values go through small strict parsers that accept a text
 * only as a whole. The first bad argument ends the parse, with the reason and the usage line in
 * *error. The usage line, the help table and the comparisons in parse are separate lists, so a new
 * flag has to be entered in each.
 */
#include "app/runtime/CommandLine.h"

#include <charconv>

#include "platform/engine/LogText.h"

namespace {

// from_chars skips no spaces and takes no sign for an unsigned type, so " 5", "+5" and "-5" fail,
// as does a number beyond 64 bits. The end check refuses leftovers: "12x" stops at the x and
// returns false, though *value is already 12.
bool parseUnsigned(const std::string& text, uint64_t* value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Larger screens would only exhaust memory in an offscreen frame.
constexpr uint64_t maxScreenSide = 16384;

bool parseScreenSide(const std::string& text, int* value) {
    uint64_t v = 0;
    // The range is checked while the number is still 64 bits wide, so the cast to int below can't
    // lose anything.
    if (!parseUnsigned(text, &v) || v == 0 || v > maxScreenSide) return false;
    *value = static_cast<int>(v);
    return true;
}

}  // namespace

const char* CommandLine::usage() {
    return "usage: mergearmy [--headless] [--script FILE|-] [--data-dir DIR] [--seed N] [--screen WxH] "
           "[--deployment FILE] [--record FILE] [--verbose]";
}

std::string CommandLine::helpText() {
    struct FlagHelp {
        const char* flag;
        const char* meaning;
    };
    static const FlagHelp flags[] = {
        {"--headless", "no window, no audio device: 1/60 s frames on a virtual clock; needs --script"},
        {"--script FILE|-", "run the commands of FILE (-: standard input); the run ends with the script"},
        {"--data-dir DIR", "where the save and the service files live (default: the per-user folder)"},
        {"--seed N", "seed of the random generator (default 1); same seed and script, same run"},
        {"--screen WxH", "screen size in pixels, 1 to 16384 each (default 540x960, headless 1080x1920)"},
        {"--deployment FILE", "service keys, ad units, addresses (default: the shipped placeholders)"},
        {"--record FILE", "write the session down as a script that replays it headless"},
        {"--verbose", "show the game's debug lines on standard error too (they are always in the log)"},
        {"-h, --help", "print this help and exit"},
    };
    std::string text = std::string(usage()) + "\n";
    for (const FlagHelp& f : flags) {
        std::string flag = f.flag;
        // Pads the flag to 19 columns: "--deployment FILE" has 17 characters and gets 2 spaces.
        // The comparison comes first because 19 - size() is unsigned and would wrap around for a
        // longer flag.
        text += "  " + flag + std::string(flag.size() < 19 ? 19 - flag.size() : 1, ' ') + f.meaning + "\n";
    }
    text += "The balance lab: mergearmy lab --help\n";
    text += "The live-ops server: mergearmy serve --help\n";
    return text;
}

bool CommandLine::parseScreen(const std::string& text, int* width, int* height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // The split is at the first x, so "540x960x2" leaves "960x2" for the height, which is refused.
    // *width may already be written when the height fails.
    return parseScreenSide(text.substr(0, x), width) && parseScreenSide(text.substr(x + 1), height);
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string* error) {
    CommandLine line;
    auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
        *error = why + "\n" + usage();
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            line.wantsHelp = true;
            // Arguments after the help flag are not looked at, but a bad one before it has already
            // failed the parse.
            return line;
        }
        if (flag == "--headless") {
            line.headless = true;
            continue;
        }
        if (flag == "--verbose") {
            line.verbose = true;
            continue;
        }
        bool takesValue = flag == "--script" || flag == "--data-dir" || flag == "--seed" ||
                          flag == "--screen" || flag == "--deployment" || flag == "--record";
        if (!takesValue) return fail("unknown flag '" + LogText::shown(flag, 40) + "'");
        if (i + 1 >= args.size()) return fail(flag + " needs a value");
        // Stepping i here keeps the loop from reading the value as a flag. When a flag is
        // repeated, the last value wins.
        const std::string& value = args[++i];
        if (flag == "--script") {
            if (value.empty()) return fail("--script needs a file name or '-'");
            line.script = value;
        } else if (flag == "--data-dir") {
            if (value.empty()) return fail("--data-dir needs a folder");
            line.dataDir = value;
        } else if (flag == "--seed") {
            if (!parseUnsigned(value, &line.seed))
                return fail("--seed wants a non-negative whole number, not '" + LogText::shown(value, 40) +
                            "'");
        } else if (flag == "--screen") {
            // Both sides land in locals first, so line gets the two together or neither.
            int w = 0, h = 0;
            if (!parseScreen(value, &w, &h))
                return fail(
                    "--screen wants WxH with positive whole numbers from 1 to 16384 (e.g. 540x960), not '" +
                    LogText::shown(value, 40) + "'");
            line.screenWidth = w;
            line.screenHeight = h;
        } else if (flag == "--record") {
            if (value.empty()) return fail("--record needs a file name");
            line.record = value;
        } else {
            // Reached by elimination: a flag added to takesValue without a branch of its own would
            // end up here as the deployment file.
            if (value.empty()) return fail("--deployment needs a file name");
            line.deployment = value;
        }
    }
    return line;
}
