#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The flags of one run:
//   mergearmy [--headless] [--script FILE|-] [--data-dir DIR] [--seed N] [--screen WxH] [--deployment FILE]
//             [--record FILE] [--verbose]
// and -h or --help. Parsing only reads the arguments; nothing on disk is looked at yet. (`mergearmy lab ...`
// is the balance lab, with flags of its own: LabOptions.)
struct CommandLine {
    bool wantsHelp = false;  // -h or --help: print helpText() and do nothing else
    bool headless = false;
    bool verbose = false;                // debug lines reach standard error too, not only the log
    std::optional<std::string> script;   // a file name, or "-" for standard input
    std::optional<std::string> dataDir;  // empty: the per-user data folder
    uint64_t seed = 1;
    std::optional<int> screenWidth;  // pixels; empty: the mode's default
    std::optional<int> screenHeight;
    std::optional<std::string> deployment;  // empty: the shipped placeholder settings
    std::optional<std::string> record;      // write the session down as a replayable script

    // args excludes the program name. On a bad flag returns nullopt and sets *error to one line.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string* error);
    // "WxH" with positive integers, nothing else.
    static bool parseScreen(const std::string& text, int* width, int* height);

    int width() const { return screenWidth.value_or(headless ? 1080 : 540); }
    int height() const { return screenHeight.value_or(headless ? 1920 : 960); }

    static const char* usage();
    // The usage line and one line for each flag, for --help.
    static std::string helpText();
};
