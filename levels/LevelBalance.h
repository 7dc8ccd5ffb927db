#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "levels/CandidateFormation.h"

class FormationHost;

// Matching the enemy to the player: the strength estimate and the choice among candidate formations, the
// extra weak units that top up an enemy the player outnumbers, and the retry reduction of the strongest
// enemy. Holds only the host, which must outlive it; main thread only.
class LevelBalance {
  public:
    explicit LevelBalance(FormationHost& formationHost) : host(formationHost) {}

    // The first candidate, in list order, expected to beat the player's current army, or nullptr when none
    // is. `max` is the player's best position. The result points into `list`.
    const CandidateFormation* getProperLevel(const std::vector<CandidateFormation>& list, int max) const;

    // Whether the enemy `targetSubs` (positions) is expected to beat the player's current army.
    bool canEnemyWin(const std::vector<int>& targetSubs, int max) const;
    // The estimate from step `step` on, for any two position lists (enemy first).
    static bool canEnemyWin(const std::vector<int>& targetSubs, const std::vector<int>& myArmy, int step,
                            int max);

    // Above level 60, when the player's army outnumbers the enemy's by more than `maxDiff`, adds about 60 %
    // or 70 % of the surplus (at most `maxChar`) as units four or five positions below the player's best, on
    // the cells of `freeAreas` in order, ranged and melee by turns.
    void putExtra(const std::vector<std::string>& freeAreas, int maxChar, int maxDiff);
    void putExtra(const std::vector<std::string>& freeAreas) { putExtra(freeAreas, 8, 2); }
    void putExtra(const std::vector<std::string>& freeAreas, int maxDiff) { putExtra(freeAreas, 8, maxDiff); }

    // The retry reduction. `enemyPositions` are the enemy army's positions in list order; `halveLife(i)`
    // halves the current life of enemy i. Acts only when savedLevel > reduceStartLevel and failCount >
    // reduceFailLevel (the remote values "reducestartlevel" and "reducefaillevel"). A failure is logged and
    // goes no further.
    void reduceEnemyHealth(int failCount, int reduceFailLevel, int reduceStartLevel,
                           const std::vector<int>& enemyPositions,
                           const std::function<void(std::size_t)>& halveLife) const;
    // The unit the reduction weakens: the first one of the highest position; none for an empty army.
    static std::optional<std::size_t> strongestEnemy(const std::vector<int>& enemyPositions);
    // Current life after the reduction: half, rounded down.
    static int reducedLife(int currentLife) { return currentLife / 2; }

  private:
    FormationHost& host;
};
