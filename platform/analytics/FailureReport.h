#pragma once
#include <functional>
#include <string>

// Keeps a failure that repeats, such as every event on a full disk, from flooding the console: of a run of
// failures with the same problem the first linesInFull are written as they come and the rest only counted,
// and when the run ends (a success, a different problem, or the end of the report) one line says how many
// were left out: "N more events were not recorded (PROBLEM)".
class FailureReport {
  public:
    static constexpr int linesInFull = 3;

    // write puts out one console line. thing and verb name what failed, e.g. "event" and "recorded".
    FailureReport(std::function<void(const std::string&)> write, std::string thing, std::string verb);
    ~FailureReport();
    FailureReport(const FailureReport&) = delete;
    FailureReport& operator=(const FailureReport&) = delete;

    // A failure with problem, whose own console line is line.
    void failed(const std::string& problem, const std::string& line);
    void succeeded();

  private:
    void endRun();

    std::function<void(const std::string&)> write_;
    std::string thing_, verb_;
    std::string problem_;  // of the run under way
    int failures_ = 0;     // in the run under way
};
