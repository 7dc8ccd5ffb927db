#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The remote settings as the operator's experiments file gives them: a flat map of key -> number, the
// format the game's remote-config fetch reads.
using Settings = std::map<std::string, double>;

struct Variant {
    std::string name;
    uint64_t weight = 0;  // a share of the installs, against the other variants' weights
    Settings settings;    // laid over the base settings for the installs that fall in this variant
};

// An experiment runs from start (included) to stop (excluded), in seconds since 1970 UTC.
struct Experiment {
    std::string name;
    int64_t start = 0;
    int64_t stop = 0;
    std::vector<Variant> variants;

    bool runsAt(int64_t now) const { return start <= now && now < stop; }
    uint64_t totalWeight() const;
};

struct ExperimentSet {
    Settings base;
    std::vector<Experiment> experiments;

    const Experiment* find(const std::string& name) const;
};
