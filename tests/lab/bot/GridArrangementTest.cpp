// The arrangement a person makes before a fight, on a small grid: where each fighter should stand, and the
// moves to free cells that get it there.
#include <gtest/gtest.h>

#include "lab/bot/GridArrangement.h"

namespace {

using Cell = GridArrangement::Cell;
using Fighter = GridArrangement::Fighter;

// Two rows of three: cells 0-2 at y 1 (the front, the enemy at y 5), cells 3-5 at y 0; x -1, 0, 1.
const std::vector<Cell> grid = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}};

// Applies moves until none is left; returns where each fighter ended, failing on a move to a taken cell.
std::vector<int> carryOut(std::vector<Fighter> fighters, const std::vector<int>& targets) {
    for (int guard = 0; guard < 50; ++guard) {
        auto move = GridArrangement::nextMove(fighters, targets, grid.size());
        if (!move) break;
        for (const Fighter& f : fighters) EXPECT_NE(f.cell, move->second) << "a move onto a fighter";
        fighters[static_cast<size_t>(move->first)].cell = move->second;
    }
    std::vector<int> cells;
    for (const Fighter& f : fighters) cells.push_back(f.cell);
    return cells;
}

TEST(GridArrangementTest, MeleeGoesInFrontRangedBehindTheStrongestWhereTheEnemyIs) {
    // The enemy's weight stands to the right (x 1). Fighters: ranged 4 in front, melee 2 and 5 behind,
    // ranged 1 in front.
    std::vector<Fighter> fighters = {{0, false, 4}, {3, true, 2}, {4, true, 5}, {1, false, 1}};
    std::vector<int> targets = GridArrangement::targets(grid, fighters, 1, 5);
    EXPECT_EQ(targets, (std::vector<int>{5, 1, 2, 4}));  // melee 5 front right, 2 front middle; ranged behind
    EXPECT_EQ(carryOut(fighters, targets), targets);

    // The enemy to the left: the same fighters mirror.
    EXPECT_EQ(GridArrangement::targets(grid, fighters, -1, 5), (std::vector<int>{3, 1, 0, 4}));
}

TEST(GridArrangementTest, AFullGridCannotMoveAndASwapNeedsAFreeCell) {
    // Melee behind, ranged in front, all six cells taken: a drop would land on a fighter, so nothing moves.
    std::vector<Fighter> full = {{0, false, 1}, {1, false, 1}, {2, false, 1},
                                 {3, true, 1},  {4, true, 1},  {5, true, 1}};
    std::vector<int> targets = GridArrangement::targets(grid, full, 0, 5);
    EXPECT_FALSE(GridArrangement::nextMove(full, targets, grid.size()));

    // Two fighters in each other's cells and one free cell nobody needs: one steps aside, then both go.
    std::vector<Fighter> swapped = {{1, false, 3}, {4, true, 3}};
    std::vector<int> wanted = GridArrangement::targets(grid, swapped, 0, 5);
    EXPECT_EQ(wanted, (std::vector<int>{4, 1}));
    EXPECT_EQ(carryOut(swapped, wanted), wanted);

    // A fighter whose drag did not move it is left alone.
    auto move = GridArrangement::nextMove({{0, true, 1}}, {1}, grid.size(), {0});
    EXPECT_FALSE(move);
}

}  // namespace
