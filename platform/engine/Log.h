#pragma once
#include <string>
#include <vector>

// The console. Every line goes to standard error (when echo is on) and is kept until taken, so the headless
// state can report the lines written since the previous `state`. Main thread and service workers may write.
class Log {
  public:
    static void write(const std::string& line);
    // Standard error only (when echo is on), not kept: for threads whose timing differs from run to run, so
    // that what a headless run keeps stays the same for the same script.
    static void echo(const std::string& line);
    // Returns the lines written since the last take and forgets them.
    static std::vector<std::string> take();
    static void setEcho(bool echo);
    // Upper bound of kept lines; older lines are dropped first so a long run can't grow without limit.
    static constexpr size_t maxKept = 10000;
};
