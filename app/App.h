#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// The whole program behind main(): flags, checks of everything the run needs, then the desktop loop or
// the script. Every refusal (a bad flag or script line, a broken deployment or content file, an unusable
// data dir, no display) is one line on err and happens before the data dir is touched.
// Exit codes: 0 done, 1 the environment refused (files, data dir, display), 2 a bad flag or script line
// (or a script step that could not be carried out), 3 a failed `expect`.
class App {
  public:
    static constexpr int exitOk = 0;
    static constexpr int exitRefused = 1;
    static constexpr int exitUsage = 2;
    static constexpr int exitExpect = 3;

    // args excludes the program name; in is read for `--script -`; out gets the state lines.
    static int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

  private:
    static int runChecked(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                          std::ostream& err);
};
