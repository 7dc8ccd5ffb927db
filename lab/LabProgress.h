#pragma once
#include <chrono>
#include <iosfwd>
#include <vector>

// The lab's progress bar on the terminal: levels played out of all the runs' levels, runs finished, time
// so far. Drawn over itself on one line, at most a few times a second, and only when the stream is a
// terminal; finish() ends the line.
class LabProgress {
  public:
    LabProgress(std::ostream& out, bool terminal, int runs, int levelsPerRun);
    // Run `index` (0-based among this sweep's runs) has won up to `level`.
    void levelDone(int index, int level);
    void runEnded(int index);
    void draw(bool force = false);
    void finish();

  private:
    std::ostream& out_;
    bool terminal_;
    int levelsPerRun_;
    std::vector<int> levels_;
    std::vector<bool> ended_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now(), lastDraw_{};
    bool drawn_ = false;
};
