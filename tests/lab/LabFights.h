#pragma once
#include <cstdint>
#include <string>

#include "lab/LabRow.h"

// One fight of a lab row table, as the lab's computations read it: the rest of the row stays as made.
inline LabRow labFight(const std::string& settings, uint64_t seed, int level, bool won, double seconds) {
    LabRow row;
    row.settings = settings;
    row.seed = seed;
    row.policy = "greedy-merge";
    row.fight.level = level;
    row.fight.won = won;
    row.fight.playSeconds = seconds;
    return row;
}
