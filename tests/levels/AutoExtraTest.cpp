/*
 * Checks how many extra enemy units LevelBalance adds when the player's army outnumbers the
 * enemy's, at which positions and on which cells. Each test sets the fake host's counts and
 * scripted draws, calls putExtra and reads back what the host recorded. The share of the surplus
 * is (r + 2) / 10, r being the draw: a surplus of 4 with r = 4 gives 2.4, so three units.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormationFakeHost.h"
#include "levels/LevelBalance.h"

namespace {

const std::vector<std::string> eightCells = {"10", "14", "11", "13", "20", "24", "21", "23"};

}  // namespace

TEST(AutoExtra, AddsTheSmallestWholeNumberOfUnitsNotBelowTheShareOfTheSurplus) {
    struct Case {
        int surplus, r, maxChar, maxDiff, level;
        int units;
        bool drawn;
    };
    // The limit is rounded up first and cut to maxChar afterwards: surplus 6 at r = 4 gives 3.6,
    // so four units, but that row allows two.
    const Case cases[] = {
        {4, 4, 8, 2, 61, 3, true},                                // limit 2.4
        {4, 5, 8, 2, 61, 3, true},                                // limit 2.8
        {5, 4, 8, 2, 61, 3, true},                                // limit exactly 3 in single precision
        {10, 5, 8, 2, 61, 7, true},                               // limit 7
        {20, 5, 8, 2, 61, 8, true},                               // limit 14, at most maxChar
        {3, 4, 8, 2, 61, 2, true},                                // limit 1.8
        {6, 4, 2, 2, 61, 2, true},                                // a row allowing two
        {2, 4, 8, 2, 61, 0, false},                               // surplus not above maxDiff
        {4, 4, 8, 4, 61, 0, false}, {10, 4, 8, 2, 60, 0, false},  // fixed-table levels never get extras
        {10, 4, 0, 2, 61, 0, true},                               // r is drawn before maxChar is looked at
    };
    for (const Case& c : cases) {
        FormationFakeHost host;
        host.enemyBefore = 5;
        host.playerCount = 5 + c.surplus;
        host.level = c.level;
        host.draws = {c.r};
        LevelBalance(host).putExtra(eightCells, c.maxChar, c.maxDiff);
        EXPECT_EQ(static_cast<int>(host.created.size()), c.units) << "surplus " << c.surplus << " r " << c.r;
        // An empty ranges list shows that putExtra returned before asking for r.
        EXPECT_EQ(!host.ranges.empty(), c.drawn) << "surplus " << c.surplus;
    }
}

TEST(AutoExtra, AlternatesRangedAndMeleeBelowThePlayersBestOnTheGivenCells) {
    FormationFakeHost host;
    host.bestMelee = 7;
    host.bestFireId = 1009;  // the best is ranged position 9
    host.playerCount = 6;
    host.draws = {5};
    LevelBalance(host).putExtra(eightCells, 8, 2);  // surplus 6, limit 4.2: five units
    // Both kinds stand at the best position less the draw, 9 - 5 = 4, and cells are taken in list
    // order.
    EXPECT_EQ(host.row(), "F4:10 M4:14 F4:11 M4:13 F4:20");
    EXPECT_EQ(host.ranges.front(), std::make_pair(4, 6));
}

TEST(AutoExtra, NegativePositionsAreClampedByTheHost) {
    FormationFakeHost host;
    host.bestMelee = 2;
    host.playerCount = 5;
    host.draws = {4};
    LevelBalance(host).putExtra(eightCells);  // maxChar 8, maxDiff 2; surplus 5, limit 3
    // The wanted position is 2 - 4 = -2, which comes out as 0.
    EXPECT_EQ(host.row(), "F0:10 M0:14 F0:11");
}

TEST(AutoExtra, StopsAtTheEndOfAShortCellList) {
    FormationFakeHost host;
    host.playerCount = 30;
    host.bestMelee = 9;
    host.draws = {5};
    const std::vector<std::string> sevenCells = {"21", "23", "22", "10", "14", "11", "13"};
    // Surplus 30 gives a limit of 21, cut to 8 by maxChar, so the seven cells are what ends the
    // placing.
    LevelBalance(host).putExtra(sevenCells, 8, 2);
    EXPECT_EQ(host.created.size(), 7u);
}
