/*
 * Shortens runs of the same failure: the first linesInFull are written as given, later ones only
 * counted, then summed up in one line when the run ends.
 */
#include "platform/analytics/FailureReport.h"

FailureReport::FailureReport(std::function<void(const std::string&)> write, std::string thing,
                             std::string verb)
    : write_(std::move(write)), thing_(std::move(thing)), verb_(std::move(verb)) {}

FailureReport::~FailureReport() {
    endRun();
}

void FailureReport::failed(const std::string& problem, const std::string& line) {
    // Must come before problem_ is overwritten, as the summary names the old problem.
    if (failures_ > 0 && problem != problem_) endRun();
    problem_ = problem;
    if (++failures_ <= linesInFull) write_(line);
}

void FailureReport::succeeded() {
    endRun();
}

void FailureReport::endRun() {
    // A run of linesInFull + 1 failures leaves 1, hence the singular.
    const int left = failures_ - linesInFull;
    failures_ = 0;
    if (left <= 0) return;
    const std::string what = left == 1 ? " more " + thing_ + " was" : " more " + thing_ + "s were";
    write_(std::to_string(left) + what + " not " + verb_ + " (" + problem_ + ")");
}
