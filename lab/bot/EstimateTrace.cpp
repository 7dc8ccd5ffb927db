/*
 * Replays the strength estimate as a loop over enemy runs and player counts by position, until one
 * side is empty, the step limit is passed or nothing more can change. Enemy units are held as runs
 * of equal position, so splitting changes a count instead of growing a list.
 */
#include "lab/bot/EstimateTrace.h"

#include <algorithm>
#include <map>

#include "levels/StrengthEstimate.h"

namespace {

// Counts stop at 2^62, so adding two capped counts gives 2^63, which still fits in uint64_t before
// the cap is applied again.
constexpr uint64_t saturated = uint64_t{1} << 62;

struct Run {
    int position;
    uint64_t count;
};

// Joins only with the last run, which keeps the enemy's list order; that order decides who gets
// the step's budget first.
void append(std::vector<Run>& runs, int position, uint64_t count) {
    if (count == 0) return;
    if (!runs.empty() && runs.back().position == position)
        runs.back().count = std::min(saturated, runs.back().count + count);
    else
        runs.push_back({position, count});
}

int64_t firstLevelUnitsOf(const std::vector<Run>& runs) {
    int64_t total = 0;
    for (const Run& run : runs) {
        int64_t each = StrengthEstimate::firstLevelUnits({run.position});
        // Dividing first detects a product past INT64_MAX before it is computed; the floor of 1
        // avoids dividing by zero.
        int64_t units = run.count > static_cast<uint64_t>(INT64_MAX / std::max<int64_t>(each, 1))
                            ? INT64_MAX
                            : static_cast<int64_t>(run.count) * each;
        total = units > INT64_MAX - total ? INT64_MAX : total + units;
    }
    return total;
}

}  // namespace

// The same steps as the estimate: cancel equal pairs in enemy list order (at most pairsPerStep a step),
// decide, split every enemy unit one position down.
EstimateTrace EstimateTrace::of(const std::vector<int>& enemyPositions,
                                const std::vector<int>& playerPositions, int max) {
    std::vector<Run> enemy;
    for (int position : enemyPositions) append(enemy, position, 1);
    std::map<int, uint64_t> player;
    for (int position : playerPositions) ++player[position];
    uint64_t playerTotal = playerPositions.size();
    // Widened so that the largest int does not overflow. With max 3 the limit is 4, and step 5
    // still cancels pairs before it ends the run.
    const long long lastStep = static_cast<long long>(max) + 1;
    EstimateTrace trace;
    auto finish = [&](bool enemyWon) {
        trace.enemyWins = enemyWon;
        trace.playerLeft = static_cast<int64_t>(playerTotal);
        trace.enemyLeft = firstLevelUnitsOf(enemy);
        return trace;
    };
    for (long long step = 1;; ++step) {
        trace.steps = static_cast<int>(std::min<long long>(step, INT32_MAX));
        uint64_t budget = StrengthEstimate::pairsPerStep;
        std::vector<Run> left;
        for (const Run& run : enemy) {
            uint64_t pairs = std::min({run.count, player[run.position], budget});
            player[run.position] -= pairs;
            playerTotal -= pairs;
            budget -= pairs;
            append(left, run.position, run.count - pairs);
        }
        bool removed = budget < StrengthEstimate::pairsPerStep;
        enemy = std::move(left);
        // Tested before the limit, so a last match on the final step still counts. If both sides
        // empty together, the enemy does not win.
        if (playerTotal == 0) return finish(!enemy.empty());
        if (enemy.empty() || step > lastStep) return finish(false);
        bool allAtZero =
            std::all_of(enemy.begin(), enemy.end(), [](const Run& run) { return run.position == 0; });
        // With no pair removed and every unit at 0, another split would change nothing.
        if (!removed && allAtZero) return finish(false);
        std::vector<Run> next;
        for (const Run& run : enemy) {
            // One unit at position 3 becomes 2 at 2, then 4 at 1, then 4 at 0: the step from 1 to
            // 0 does not double.
            if (run.position - 1 > 0)
                append(next, run.position - 1, run.count >= saturated / 2 ? saturated : run.count * 2);
            else
                append(next, 0, run.count);
        }
        enemy = std::move(next);
    }
}
