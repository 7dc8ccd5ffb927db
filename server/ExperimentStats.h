#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "server/Experiment.h"
#include "server/Storage.h"

// What one variant's installs did, from their events. Counted over the installs that were served the
// variant (exposed) and have sent events since: level events come from the analytics stream in the order
// of its file, days from the events' local date-times in every stream.
struct VariantStats {
    std::string variant;
    uint64_t exposed = 0;  // installs served the variant
    uint64_t active = 0;   // of them, installs with events: the base of every share below
    // Index L - 1 for level L = 1 .. the highest level any install reached.
    std::vector<uint64_t> reached;           // installs that reached level L (won L - 1 or fought at L)
    std::vector<uint64_t> fought;            // installs that fought at level L
    std::vector<uint64_t> firstTryWins;      // of them, installs whose first fight there was won
    std::vector<std::vector<double>> tries;  // per install that won L: fights at L up to the first win
    uint64_t day1 = 0;                       // installs with an event on the day after their first day
    uint64_t day7 = 0;                       // and on the seventh day after it
    // Per install: ads shown and revenue reported, divided by the days it was active.
    std::vector<double> rewardedPerDay;
    std::vector<double> interstitialPerDay;
    std::vector<double> revenuePerDay;
};

class ExperimentStats {
  public:
    // One entry per variant of the experiment, in the file's order.
    static std::vector<VariantStats> of(Storage& storage, const Experiment& experiment);
    // The level of "finished_level_12" (prefix "finished_level_"), or 0.
    static int levelOf(const std::string& name, const std::string& prefix);

    static constexpr int maxLevel = 200;  // levels beyond are left out of the per-level figures
};
