#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Runs jobs of the lab as child processes of this very program, a number of them at once: separate
// processes, so no game state is shared. Each child's standard output comes back line by line; its standard
// input is empty and its standard error is this process's. Only where processes can be started (not in the
// web build: available() is false there).
class LabProcesses {
  public:
    struct Callbacks {
        std::function<std::vector<std::string>(int job)> arguments;  // the child's arguments, program name
                                                                     // not included
        std::function<void(int job, const std::string& line)> line;  // a line the child wrote
        // The child ended: exitCode >= 0 for an exit, or -signal when it was killed.
        std::function<void(int job, int exitCode)> ended;
        std::function<void()> tick;  // now and then while children run (progress)
    };

    static bool available();
    // Runs every job of `jobs`, at most `atOnce` at a time. False with *error set when a child could not be
    // started (the children already started are still waited for).
    static bool run(const std::vector<int>& jobs, int atOnce, const Callbacks& callbacks, std::string* error);
    // The processors this process may run on.
    static int processors();
    // Runs a program found on PATH in folder `dir` and waits for it; its standard error is kept in *output.
    // False with *error set when it could not be started or did not exit with 0.
    static bool runTool(const std::string& program, const std::vector<std::string>& args,
                        const std::string& dir, std::string* output, std::string* error);
};
