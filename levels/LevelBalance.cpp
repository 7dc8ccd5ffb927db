/*
 * Compares the player's army with enemy formations and adjusts the enemy to fit. Choosing a
 * candidate runs the strength estimate down the list until one wins. Topping up works from the
 * difference in army sizes, and the retry reduction finds the strongest enemy and lets a callback
 * weaken it.
 */
#include "levels/LevelBalance.h"

#include <algorithm>
#include <exception>

#include "army/FighterFamily.h"
#include "levels/FormationHost.h"
#include "levels/StrengthEstimate.h"
#include "platform/engine/Log.h"

namespace {
constexpr int lastFixedLevel = 60;
}

const CandidateFormation* LevelBalance::getProperLevel(const std::vector<CandidateFormation>& list,
                                                       int max) const {
    // Read once, so all candidates are judged against the same army.
    const std::vector<int> player = host.playerPositions();
    for (const CandidateFormation& candidate : list) {
        if (canEnemyWin(candidate.theArmy, player, 1, max)) return &candidate;
    }
    return nullptr;
}

bool LevelBalance::canEnemyWin(const std::vector<int>& targetSubs, int max) const {
    return canEnemyWin(targetSubs, host.playerPositions(), 1, max);
}

bool LevelBalance::canEnemyWin(const std::vector<int>& targetSubs, const std::vector<int>& myArmy, int step,
                               int max) {
    return StrengthEstimate::enemyWins(targetSubs, myArmy, step, max);
}

void LevelBalance::putExtra(const std::vector<std::string>& freeAreas, int maxChar, int maxDiff) {
    // Before the first ranged unit the ranged position is far below zero, so the melee position
    // wins.
    const int top = std::max(host.meleeMaxUp(), positionOf(host.fireMaxUp(), familyOf(FamilyId::ranged)));
    const int diff = host.playerArmyCount() - host.enemyArmyCount();
    if (diff <= maxDiff || host.savedLevel() <= lastFixedLevel) return;
    // Gives 4 or 5. The draw comes before the maxChar test, so a row with maxChar below 1 still
    // uses up one number of the seeded sequence.
    const int r = host.randomRange(4, 6);
    if (maxChar < 1) return;
    // A surplus of 6 with r = 5 gives a limit of about 4.2, so five units are placed, each at top
    // - 5, if maxChar and the cells allow it.
    const float factor = r == 4 ? 0.6f : 0.7f;
    const float limit = factor * static_cast<float>(diff);
    // Can only be reached with a negative maxDiff, since otherwise diff is above 0 here.
    if (limit <= 0) return;
    // The smallest whole number of units not below the limit, at most maxChar and no more than the cells
    // given.
    for (std::size_t i = 0; i < freeAreas.size(); ++i) {
        host.generateClamped(i % 2 == 1, top - r, freeAreas[i]);
        const auto placed = static_cast<int>(i + 1);
        if (placed >= maxChar || limit <= static_cast<float>(placed)) break;
    }
}

void LevelBalance::reduceEnemyHealth(int failCount, int reduceFailLevel, int reduceStartLevel,
                                     const std::vector<int>& enemyPositions,
                                     const std::function<void(std::size_t)>& halveLife) const {
    try {
        // Both comparisons are strict: a count equal to reduceFailLevel does not reduce yet.
        if (host.savedLevel() <= reduceStartLevel || failCount <= reduceFailLevel) return;
        Log::debug("***Reducing..");
        std::optional<std::size_t> chosen = strongestEnemy(enemyPositions);
        if (!chosen) {
            Log::write("levels: no enemy unit to reduce");
            return;
        }
        halveLife(*chosen);
        Log::debug("***Reduced!");
    } catch (const std::exception& failure) {
        Log::write(std::string("levels: reducing the enemy failed: ") + failure.what());
    }
}

std::optional<std::size_t> LevelBalance::strongestEnemy(const std::vector<int>& enemyPositions) {
    if (enemyPositions.empty()) return std::nullopt;
    std::size_t chosen = 0;
    // Starting at 0 means that an army with no position above 0 yields its first unit. For 3, 7, 7
    // the result is index 1.
    int best = 0;
    for (std::size_t i = 0; i < enemyPositions.size(); ++i) {
        if (enemyPositions[i] > best) {
            best = enemyPositions[i];
            chosen = i;
        }
    }
    return chosen;
}
