#pragma once
#include <cstdint>
#include <vector>

// The level generator's strength estimate (levels/StrengthEstimate) run again with its figures kept: what
// it left of each side and how many steps it took. Its verdict is the estimate's own (the tests hold the two
// to the same answers); the figures say why: the enemy is judged to win exactly when every player fighter
// found an enemy unit of its very position (playerLeft 0) and enemy units remained. A player fighter above
// every enemy unit is never matched, so a larger enemy can still be judged to lose.
struct EstimateTrace {
    bool enemyWins = false;
    int64_t playerLeft = 0;  // player fighters never matched
    int64_t enemyLeft = 0;   // enemy units left over, in first-level units
    int steps = 0;

    static EstimateTrace of(const std::vector<int>& enemy, const std::vector<int>& player, int max);
};
