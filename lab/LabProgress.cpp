/*
 * Keeps the highest level reported for each run and redraws one terminal line from the sums.
 * levelDone() and runEnded() only update the counts; draw() shows them, and finish() forces a last
 * drawing before it ends the line.
 */
#include "lab/LabProgress.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

LabProgress::LabProgress(std::ostream& out, bool terminal, int runs, int levelsPerRun)
    : out_(out),
      terminal_(terminal),
      levelsPerRun_(levelsPerRun),
      levels_(static_cast<size_t>(runs), 0),
      ended_(static_cast<size_t>(runs), false) {}

void LabProgress::levelDone(int index, int level) {
    int& done = levels_.at(static_cast<size_t>(index));
    // The count can't fall when a lower level is reported later, and the cap keeps the total at or
    // below 100%.
    done = std::max(done, std::min(level, levelsPerRun_));
}

void LabProgress::runEnded(int index) {
    ended_.at(static_cast<size_t>(index)) = true;
    levels_.at(static_cast<size_t>(index)) =
        levelsPerRun_;  // a run that stopped early has nothing left to play
}

void LabProgress::draw(bool force) {
    if (!terminal_) return;
    auto now = std::chrono::steady_clock::now();
    // drawn_ lets the first drawing through, before lastDraw_ means anything.
    if (!force && drawn_ && now - lastDraw_ < std::chrono::milliseconds(200)) return;
    lastDraw_ = now;
    drawn_ = true;
    long long total = static_cast<long long>(levels_.size()) * levelsPerRun_, done = 0;
    for (int l : levels_) done += l;
    long long ended = std::count(ended_.begin(), ended_.end(), true);
    constexpr int width = 30;
    // With 20 of 80 levels done, 20 * 30 / 80 gives 7 filled places and 23 dots. A sweep without
    // levels shows a full bar rather than dividing by zero.
    int filled = total ? static_cast<int>(done * width / total) : width;
    char line[160];
    std::snprintf(line, sizeof line, "\r[%s%s] %3lld%%  %lld/%lld levels  %lld/%zu runs  %.1f s",
                  std::string(static_cast<size_t>(filled), '#').c_str(),
                  std::string(static_cast<size_t>(width - filled), '.').c_str(),
                  total ? done * 100 / total : 100, done, total, ended, levels_.size(),
                  std::chrono::duration<double>(now - start_).count());
    out_ << line << std::flush;
}

void LabProgress::finish() {
    if (!terminal_) return;
    draw(true);
    out_ << "\n" << std::flush;
}
