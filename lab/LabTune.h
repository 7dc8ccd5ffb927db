#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lab/LabLevelTable.h"
#include "lab/LabSweep.h"

// `mergearmy lab tune`: a grid search over remote settings for targets a designer writes. The sweep is every
// combination of the --set values (the game's built-in value of each key is added when missing, so the
// defaults are always among them) on the seeds 1..N: the same runs, jobs, shards and merge as any sweep, so
// the search is as deterministic as the runs. Each combination is then scored by how far it misses the
// targets, and the best one is written as a remote-config answer, beside the comparison with the defaults.
//
// A target: METRIC(A-B)[.STAT] OP NUMBER, e.g. firstwin(1-10)>=0.8 or tries(11-60).p90<=5, where over the
// levels A to B (pooled over every run and level, under the sweep's churn model)
//   firstwin   the share of players who won their first fight of a level (0 to 1)
//   winrate    the share of fights won (0 to 1)
//   tries      fights up to the win, of the players who won; STAT median (default), p90 or mean
//   survival   the share of the runs that reached level B (0 to 1)
//   seconds    seconds of play per player and level
// and OP is >=, <=, > or < (the last two read as the first two).
struct LabTarget {
    std::string text;  // as written
    std::string metric, stat;
    int firstLevel = 1, lastLevel = 1;
    bool atLeast = true;  // >= (else <=)
    double value = 0;

    // nullopt with *error set for a target that is not of that form.
    static std::optional<LabTarget> parse(const std::string& text, std::string* error);
    // The figure of the target's metric over its levels; NaN when no run got there.
    double measure(const std::vector<LevelFigures>& levels) const;
    // How far the figure is from meeting the target, relative to the target (0: met; a figure that could
    // not be measured is 1, all the way off).
    double miss(double figure) const;
};

class LabTune {
  public:
    // After a whole tune sweep: scores every combination, writes DIR/tune.json, DIR/tune.html and
    // DIR/best-remote.json. False with *error set when they can't be written.
    static bool write(const std::filesystem::path& outDir, const LabSweep& sweep,
                      const std::vector<LabRow>& rows, std::string* summary, std::string* error);
};
