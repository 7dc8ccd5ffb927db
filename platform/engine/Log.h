#pragma once
#include <string>
#include <vector>

// The console. Every line is kept until taken, so the headless state can report the lines written since the
// previous `state`, whatever reaches the terminal. Standard error (when echo is on) shows what a player
// needs: write() is for warnings, errors and notices a user acts on; debug() for the game's traces of what it
// does, shown only when verbose (--verbose). Main thread and service workers may write.
class Log {
  public:
    static void write(const std::string& line);
    static void debug(const std::string& line);
    // Standard error only (when echo is on), not kept: for threads whose timing differs from run to run, so
    // that what a headless run keeps stays the same for the same script.
    static void echo(const std::string& line);
    // Returns the lines written since the last take and forgets them.
    static std::vector<std::string> take();
    static void setEcho(bool echo);
    // Off by default: debug() lines are kept but not shown.
    static void setVerbose(bool verbose);
    // Upper bound of kept lines; older lines are dropped first so a long run can't grow without limit.
    static constexpr size_t maxKept = 10000;
};
