/*
 * Turns the lab's fight rows into figures per setting and level, writes them as CSV, and finds the
 * levels at which two settings played identically. A first pass over the rows adds each counted
 * fight to its level and follows every run's losing streak; a second gathers the tries of the runs
 * that won. Row order matters, since first fights, tries and streaks are read from the sequence
 * alone. NaN marks a figure with nothing to measure, and its CSV cell is left blank.
 */
#include "lab/LabLevelTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>

namespace {

// What one run did at one level before its player quit.
struct RunAtLevel {
    int fights = 0;
    bool firstWon = false, won = false;
    int triesToWin = 0;
};

// Six significant digits without trailing zeros: 0.5 stays 0.5, and 1234567 becomes 1.23457e+06.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A row as it reads without the setting's name: two settings' runs played alike when these match.
std::string playedKey(const LabRow& row) {
    // Compares what toCsv prints, so a difference that the CSV text does not show does not count.
    LabRow copy = row;
    copy.settings = "-";
    return copy.toCsv();
}

}  // namespace

double LabLevelTable::percentile(std::vector<int> values, double fraction) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    // The rank counts from 1: of 4 values, fraction 0.5 gives rank 2, the second smallest, and 0.9
    // gives ceil(3.6) = 4, the largest. The clamp below puts a fraction of 0 on the first value.
    size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

std::map<std::string, std::vector<LevelFigures>> LabLevelTable::compute(
    const std::vector<LabRow>& rows, const std::map<std::string, int>& runsOf, int firstLevel, int lastLevel,
    int churnLosses) {
    std::map<std::string, std::vector<LevelFigures>> table;
    // Every level gets its entry up front, so one that no run reached still has a line, and a
    // level's place in the vector is level - firstLevel.
    for (const auto& [setting, runs] : runsOf) {
        std::vector<LevelFigures>& levels = table[setting];
        for (int level = firstLevel; level <= lastLevel; ++level) {
            LevelFigures f;
            f.level = level;
            f.runs = runs;
            levels.push_back(f);
        }
    }
    std::map<std::tuple<std::string, uint64_t, int>, RunAtLevel> perRun;
    std::map<std::pair<std::string, uint64_t>, int> lossesInARow;
    std::set<std::pair<std::string, uint64_t>> quit;
    for (const LabRow& row : rows) {
        const FightRecord& fight = row.fight;
        auto run = std::make_pair(row.settings, row.seed);
        // Fights outside the range are dropped before the streak is touched, so only losses inside
        // it count towards quitting.
        if (quit.count(run) || fight.level < firstLevel || fight.level > lastLevel) continue;
        auto found = table.find(row.settings);
        if (found == table.end()) continue;
        LevelFigures& f = found->second[static_cast<size_t>(fight.level - firstLevel)];
        RunAtLevel& at = perRun[{row.settings, row.seed, fight.level}];
        // The run's first counted fight at this level: reached goes up once per run, however many
        // fights follow.
        if (at.fights == 0) {
            ++f.reached;
            at.firstWon = fight.won;
            f.firstWins += fight.won;
        }
        ++at.fights;
        ++f.fights;
        // Only the first win fixes the tries: lost, lost, won gives 3, and a later fight of the
        // level leaves it at 3.
        if (fight.won && !at.won) {
            at.won = true;
            at.triesToWin = at.fights;
        }
        f.playSeconds += fight.playSeconds;
        f.rewardedWheel += fight.rewardedWheel;
        f.rewardedMelee += fight.rewardedMelee;
        f.rewardedRanged += fight.rewardedRanged;
        f.rewardedOffline += fight.rewardedOffline;
        f.interstitials += fight.interstitials;
        f.adRevenue += fight.adRevenue;
        f.goldVictory += fight.goldVictory;
        f.goldDefeat += fight.goldDefeat;
        f.goldWheel += fight.goldWheel;
        f.goldOffline += fight.goldOffline;
        f.goldAds += fight.goldAds;
        f.goldOther += fight.goldOther;
        f.spentMelee += fight.spentMelee;
        f.spentRanged += fight.spentRanged;
        // 50 gold against a price of 100 adds 0.5. A fight without a price adds nothing, yet is
        // still among the fights the CSV divides by.
        if (fight.nextPrice > 0) f.goldToPrice += static_cast<double>(fight.goldAtFight) / fight.nextPrice;
        f.stuckFights += fight.stuck;
        f.predictedEnemy += fight.predictedEnemyWin;
        // One flag speaks for the enemy and the other for the player, so the estimate was right
        // when they differ.
        f.predictedRight += fight.predictedEnemyWin != fight.won;
        int& streak = lossesInARow[run];
        streak = fight.won ? 0 : streak + 1;
        // Tested after the sums, so the loss that makes a run quit is itself counted. With
        // churnLosses 3, loss, win, loss, loss, loss ends the run at its fifth fight.
        if (streak >= churnLosses) quit.insert(run);
    }
    std::map<std::pair<std::string, int>, std::vector<int>> tries;
    for (const auto& [key, at] : perRun)
        if (at.won) tries[{std::get<0>(key), std::get<2>(key)}].push_back(at.triesToWin);
    for (auto& [setting, levels] : table) {
        for (LevelFigures& f : levels) {
            // A level without winners gets an empty list here, and its median and 90th percentile
            // become NaN.
            const std::vector<int>& list = tries[{setting, f.level}];
            f.winners = static_cast<int>(list.size());
            f.tries = list;
            f.triesMedian = percentile(list, 0.5);
            f.triesP90 = percentile(list, 0.9);
        }
    }
    return table;
}

std::string LabLevelTable::csv(const std::vector<std::string>& settingsOrder,
                               const std::map<std::string, std::vector<LevelFigures>>& table) {
    std::string text =
        "settings,level,runs,reached,survival_pct,first_try_win_pct,winners,tries_median,tries_p90,fights,"
        "play_seconds,rewarded_wheel,rewarded_melee,rewarded_ranged,rewarded_offline,interstitials,ad_"
        "revenue,"
        "gold_victory,gold_defeat,gold_wheel,gold_offline,gold_ads,gold_other,spent_melee,spent_ranged,"
        "gold_to_price,stuck_pct,estimate_enemy_pct,estimate_right_pct\n";
    for (const std::string& setting : settingsOrder) {
        auto found = table.find(setting);
        if (found == table.end()) continue;
        for (const LevelFigures& f : found->second) {
            // As a divisor, NaN blanks the per-fight cells of a level without fights.
            double fights = f.fights ? f.fights : NAN;
            std::vector<double> values = {static_cast<double>(f.level),
                                          static_cast<double>(f.runs),
                                          static_cast<double>(f.reached),
                                          f.survival(),
                                          f.reached ? f.firstWinRate() : NAN,
                                          static_cast<double>(f.winners),
                                          f.triesMedian,
                                          f.triesP90,
                                          static_cast<double>(f.fights)};
            // Per player who reached the level.
            for (double sum :
                 {f.playSeconds, double(f.rewardedWheel), double(f.rewardedMelee), double(f.rewardedRanged),
                  double(f.rewardedOffline), double(f.interstitials), f.adRevenue, double(f.goldVictory),
                  double(f.goldDefeat), double(f.goldWheel), double(f.goldOffline), double(f.goldAds),
                  double(f.goldOther), double(f.spentMelee), double(f.spentRanged)})
                values.push_back(f.reached ? f.perPlayer(sum) : NAN);
            values.push_back(f.goldToPrice / fights);
            values.push_back(100.0 * f.stuckFights / fights);
            values.push_back(100.0 * f.predictedEnemy / fights);
            values.push_back(100.0 * f.predictedRight / fights);
            text += setting;
            for (double v : values) text += "," + (std::isnan(v) ? std::string() : number(v));
            text += "\n";
        }
    }
    return text;
}

std::vector<std::pair<int, int>> LabLevelTable::coinciding(const std::vector<LabRow>& rows,
                                                           const std::string& a, const std::string& b) {
    // Order within a level counts: the same fights with the seeds in another order compare as
    // different.
    std::map<int, std::vector<std::string>> ofA, ofB;
    for (const LabRow& row : rows) {
        if (row.settings == a) ofA[row.fight.level].push_back(playedKey(row));
        if (row.settings == b) ofB[row.fight.level].push_back(playedKey(row));
    }
    std::vector<std::pair<int, int>> ranges;
    for (const auto& [level, played] : ofA) {
        auto other = ofB.find(level);
        if (other == ofB.end() || other->second != played) continue;
        // The map yields levels in rising order, so comparing with the last range is enough:
        // levels 1, 2, 3 and 5 alike give {1, 3} and {5, 5}.
        if (!ranges.empty() && ranges.back().second == level - 1)
            ranges.back().second = level;
        else
            ranges.push_back({level, level});
    }
    return ranges;
}
