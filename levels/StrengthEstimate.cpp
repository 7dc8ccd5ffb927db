#include "levels/StrengthEstimate.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

// Counts at or above this stand for "more than any cancelling can use up": a doubling past it stays here.
constexpr std::uint64_t saturated = std::uint64_t{1} << 62;

struct Run {
    int position;
    std::uint64_t count;
};

class PlayerCounts {
  public:
    explicit PlayerCounts(const std::vector<int>& positions) {
        for (int position : positions) ++byPosition[position];
        total = positions.size();
    }
    bool empty() const { return total == 0; }
    std::uint64_t available(int position) const {
        auto found = byPosition.find(position);
        return found == byPosition.end() ? 0 : found->second;
    }
    void remove(int position, std::uint64_t count) {
        byPosition[position] -= count;
        total -= count;
    }

  private:
    std::map<int, std::uint64_t> byPosition;
    std::uint64_t total = 0;
};

void append(std::vector<Run>& runs, int position, std::uint64_t count) {
    if (count == 0) return;
    if (!runs.empty() && runs.back().position == position) {
        runs.back().count = std::min(saturated, runs.back().count + count);
    } else {
        runs.push_back({position, count});
    }
}

std::vector<Run> toRuns(const std::vector<int>& positions) {
    std::vector<Run> runs;
    for (int position : positions) append(runs, position, 1);
    return runs;
}

// Each pass of the list procedure removes the first enemy unit that has an equal player unit, so pairs go in
// enemy list order until the step's budget is spent. Returns the number of pairs removed.
std::uint64_t cancelPairs(std::vector<Run>& enemy, PlayerCounts& player) {
    std::uint64_t budget = StrengthEstimate::pairsPerStep;
    std::vector<Run> left;
    for (const Run& run : enemy) {
        std::uint64_t pairs = std::min({run.count, player.available(run.position), budget});
        player.remove(run.position, pairs);
        budget -= pairs;
        append(left, run.position, run.count - pairs);
    }
    std::uint64_t removed = StrengthEstimate::pairsPerStep - budget;
    enemy = std::move(left);
    return removed;
}

// A unit above position 1 becomes two units one lower; a unit at 1 or below becomes a single unit at 0.
std::vector<Run> split(const std::vector<Run>& enemy) {
    std::vector<Run> next;
    for (const Run& run : enemy) {
        if (run.position - 1 > 0) {
            append(next, run.position - 1, run.count >= saturated / 2 ? saturated : run.count * 2);
        } else {
            append(next, 0, run.count);
        }
    }
    return next;
}

bool allAtZero(const std::vector<Run>& enemy) {
    return std::all_of(enemy.begin(), enemy.end(), [](const Run& run) { return run.position == 0; });
}

}  // namespace

bool StrengthEstimate::enemyWins(const std::vector<int>& enemyPositions,
                                 const std::vector<int>& playerPositions, int step, int max) {
    std::vector<Run> enemy = toRuns(enemyPositions);
    PlayerCounts player(playerPositions);
    const long long lastStep = static_cast<long long>(max) + 1;
    for (long long current = step;; ++current) {
        std::uint64_t removed = cancelPairs(enemy, player);
        if (player.empty()) return !enemy.empty();
        if (enemy.empty()) return false;
        if (current > lastStep) return false;
        // Nothing cancelled and nothing left to split: every later step looks the same until the limit.
        if (removed == 0 && allAtZero(enemy)) return false;
        enemy = split(enemy);
    }
}

int64_t StrengthEstimate::firstLevelUnits(const std::vector<int>& positions) {
    constexpr int64_t most = INT64_MAX;
    int64_t total = 0;
    for (int position : positions) {
        int64_t units = position < 2 ? 1 : position > 63 ? most : int64_t{1} << (position - 1);
        total = units > most - total ? most : total + units;
    }
    return total;
}
