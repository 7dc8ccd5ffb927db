#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lab/LabRow.h"

// What a designer asks of each level, per swept setting, from the rows of lab.csv under a churn model: a
// player quits after `churnLosses` losses in a row (their fights after that are not counted). A run is one
// seed of one setting; every figure is over the runs that reached the level (the players still playing).
struct LevelFigures {
    int level = 0;
    int runs = 0;     // runs of the setting
    int reached = 0;  // runs that played the level before quitting: the players still there
    double survival() const { return runs ? 100.0 * reached / runs : 0; }
    int firstWins = 0;                     // runs that won their first fight of the level
    int winners = 0;                       // runs that won the level before quitting
    double triesMedian = 0, triesP90 = 0;  // fights up to and including the win, over the winners
    std::vector<int> tries;                // each winner's, in no particular order
    int fights = 0;
    // Sums over the runs that reached the level (divide by reached for a player's mean).
    double playSeconds = 0;
    int rewardedWheel = 0, rewardedMelee = 0, rewardedRanged = 0, rewardedOffline = 0, interstitials = 0;
    double adRevenue = 0;
    long long goldVictory = 0, goldDefeat = 0, goldWheel = 0, goldOffline = 0, goldAds = 0, goldOther = 0;
    long long spentMelee = 0, spentRanged = 0;
    double goldToPrice = 0;  // sum over fights of gold on hand at FIGHT! / the cheaper price
    int stuckFights = 0;
    int predictedEnemy = 0, predictedRight = 0;  // fights the estimate gave the enemy; fights it got right

    double perPlayer(double sum) const { return reached ? sum / reached : 0; }
    double firstWinRate() const { return reached ? 100.0 * firstWins / reached : 0; }
};

class LabLevelTable {
  public:
    // rows in run order (each run's fights in the order played); runsOf: how many runs each setting has.
    static std::map<std::string, std::vector<LevelFigures>> compute(const std::vector<LabRow>& rows,
                                                                    const std::map<std::string, int>& runsOf,
                                                                    int firstLevel, int lastLevel,
                                                                    int churnLosses);
    // The value at `fraction` (0.5 the median, 0.9 the 90th percentile) of sorted values, nearest rank.
    static double percentile(std::vector<int> values, double fraction);
    // levels.csv: one line per setting and level.
    static std::string csv(const std::vector<std::string>& settingsOrder,
                           const std::map<std::string, std::vector<LevelFigures>>& table);

    // Runs of consecutive levels over which two settings played exactly the same fights (every run's rows
    // alike but for the setting's name): their lines lie on each other in every plot there.
    static std::vector<std::pair<int, int>> coinciding(const std::vector<LabRow>& rows, const std::string& a,
                                                       const std::string& b);
};
