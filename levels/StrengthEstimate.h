#pragma once
#include <cstdint>
#include <vector>

// Whether an enemy army can be expected to beat the player's, judged by the merge rule in reverse: equal
// positions on both sides cancel out, then every enemy unit splits into two units one position lower (a unit
// at position 1 or below becomes a single unit at 0), step after step. The enemy wins when the player's units
// are used up while enemy units remain; it loses when its own are used up first, or after step max + 1.
//
// Splitting doubles the enemy each step, so the units are not listed one by one: the enemy is kept as runs of
// equal positions in list order with a count each, the player as a count per position. That gives the same
// answers as working on the lists, including the limit of 100 cancelled pairs per step, in time that grows
// with the number of steps and distinct positions only.
class StrengthEstimate {
  public:
    // `enemy` and `player` are catalogue positions in list order; `step` is the number of the first step (1
    // for a fresh estimate) and `max` the step limit's base, the player's best position.
    static bool enemyWins(const std::vector<int>& enemy, const std::vector<int>& player, int step, int max);

    // Pairs one step cancels at most; units beyond stay for the split.
    static constexpr int pairsPerStep = 100;

    // An army's size in units of position 0 by the estimate's own split: a unit at position 0 or 1 is one,
    // one at p >= 2 is 2^(p - 1). Negative positions count as 0; the sum saturates at INT64_MAX.
    static int64_t firstLevelUnits(const std::vector<int>& positions);
};
