/*
 * Checks the estimate of whether an enemy army beats the player's, both given as lists of
 * positions, and the level choice and health reduction of LevelBalance. The estimate works in
 * steps: equal positions cancel in pairs, then the enemy's remaining units split into weaker ones
 * while the player's stay whole, and the enemy wins if it has units left when the player has none.
 * ListEstimate::canEnemyWin() serves as the reference for worked cases and random armies alike.
 * The LevelBalance tests supply the player's army and level through FormationFakeHost.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "FormationFakeHost.h"
#include "ListEstimate.h"
#include "levels/LevelBalance.h"
#include "levels/StrengthEstimate.h"
#include "platform/engine/Log.h"

namespace {

using Positions = std::vector<int>;

Positions repeated(int position, int count) {
    // Parentheses matter here: with braces the two numbers would become the list's two elements
    // instead of a count and a value.
    return Positions(static_cast<std::size_t>(count), position);
}

Positions joined(Positions a, const Positions& b) {
    // The first list is taken by value, so the caller's stays unchanged. The order is kept, which
    // matters once the limit on pairs per step applies.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string show(const Positions& positions) {
    std::string text = "<";
    // The text already holds "<", so a size above 1 means that a number came before and a comma is
    // due. An empty army shows as "<>".
    for (int p : positions) text += (text.size() > 1 ? "," : "") + std::to_string(p);
    return text + ">";
}

}  // namespace

TEST(StrengthEstimate, DesignExamples) {
    struct Case {
        Positions enemy, player;
        int max;
        bool wins;
    };
    // For <2> against <0>, the 2 becomes two 1s, then two 0s; at step 3 one of them cancels the
    // player's 0 and the other wins. In the long example an 8 and a 7 cancel at step 1, the 6 at
    // step 2, the 3s at step 5, then the 2, the 1 and finally the 0s at step 8.
    const Case cases[] = {
        {{3}, {}, 3, true},  // any enemy beats an empty army at step 1
        {{0}, {}, 0, true},
        {{}, {2}, 5, false},  // an empty enemy loses at step 1
        {{}, {}, 5, false},
        {{4}, {3}, 3, true},  // <3,3> at step 2 leaves the player nothing
        {{3, 3}, {4}, 10, false},
        {{2}, {0, 0}, 5, false},  // both used up at step 3: a draw is no win
        {{1}, {0, 0}, 5, false},  // a unit at 1 becomes one 0, not two
        {{1}, {0}, 5, false},
        {{2}, {0}, 5, true},
        {{8, 8, 7, 7}, {8, 7, 6, 3, 3, 2, 1, 0, 0}, 8, true},
        {{8, 8, 7, 7}, {8, 7, 6, 3, 3, 2, 1, 0, 0}, 3, false},
        // The player is used up at step 8: step 7 must still be within the limit (max + 1 >= 7).
        {{8, 8, 7, 7}, {8, 7, 6, 3, 3, 2, 1, 0, 0}, 6, true},
        {{8, 8, 7, 7}, {8, 7, 6, 3, 3, 2, 1, 0, 0}, 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrengthEstimate::enemyWins(c.enemy, c.player, 1, c.max), c.wins)
            << show(c.enemy) << " vs " << show(c.player) << " max " << c.max;
        EXPECT_EQ(ListEstimate::canEnemyWin(c.enemy, c.player, 1, c.max), c.wins)
            << "reference: " << show(c.enemy) << " vs " << show(c.player) << " max " << c.max;
    }
}

TEST(StrengthEstimate, LaterFirstStepLeavesFewerStepsBeforeTheLimit) {
    // <4> vs <3> needs two steps: with max 3 it wins from step 3 (step 3 <= 4), not from step 5.
    EXPECT_TRUE(StrengthEstimate::enemyWins({4}, {3}, 3, 3));
    EXPECT_FALSE(StrengthEstimate::enemyWins({4}, {3}, 5, 3));
    EXPECT_FALSE(ListEstimate::canEnemyWin({4}, {3}, 5, 3));
}

TEST(StrengthEstimate, AgreesWithTheListProcedureOnSmallArmies) {
    // The fixed seed repeats the same armies on each run with one standard library; the
    // distribution's results may differ between libraries.
    std::mt19937 random(2024);
    auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 4000; ++trial) {
        Positions enemy(static_cast<std::size_t>(draw(0, 5)));
        for (int& p : enemy) p = draw(0, 8);
        if (trial % 2 == 0) std::sort(enemy.rbegin(), enemy.rend());  // as candidates are judged
        // Sizes start at 0, so empty armies occur on both sides. The player's positions reach 9,
        // one above the enemy's highest, which brings in units the enemy can never cancel.
        Positions player(static_cast<std::size_t>(draw(0, 9)));
        for (int& p : player) p = draw(0, 9);
        const int max = draw(0, 9);
        const int step = draw(1, 3);
        EXPECT_EQ(StrengthEstimate::enemyWins(enemy, player, step, max),
                  ListEstimate::canEnemyWin(enemy, player, step, max))
            << show(enemy) << " vs " << show(player) << " step " << step << " max " << max;
    }
}

TEST(StrengthEstimate, CancelsAtMostOneHundredPairsPerStep) {
    // Without the limit the 101 pairs cancel at once and the enemy's 0 wins; with it one pair is left, and
    // the enemy's 1 splits into a single 0 that can never meet the player's 1.
    const Positions enemy = joined(repeated(1, 101), {0});
    const Positions player = repeated(1, 101);
    // Max 6 leaves steps to spare, so the defeat comes from the limit on pairs and not from the
    // limit on steps.
    EXPECT_FALSE(StrengthEstimate::enemyWins(enemy, player, 1, 6));
    EXPECT_FALSE(ListEstimate::canEnemyWin(enemy, player, 1, 6));
}

TEST(StrengthEstimate, AgreesWithTheListProcedureBeyondOneHundredPairsInAnyOrder) {
    // Past the limit the enemy's list order decides which pairs go first.
    std::mt19937 random(77);
    auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 300; ++trial) {
        const int common = draw(0, 4);
        // Counts from 95 to 110 lie on both sides of the limit of one hundred pairs, so trials
        // with and without leftover pairs both occur.
        Positions enemy = repeated(common, draw(95, 110));
        for (int extra = draw(0, 3); extra > 0; --extra) enemy.push_back(draw(0, 5));
        Positions player = repeated(common, draw(95, 110));
        for (int extra = draw(0, 3); extra > 0; --extra) player.push_back(draw(0, 5));
        if (trial % 2 == 0) std::shuffle(enemy.begin(), enemy.end(), random);
        const int max = draw(2, 6);
        EXPECT_EQ(StrengthEstimate::enemyWins(enemy, player, 1, max),
                  ListEstimate::canEnemyWin(enemy, player, 1, max))
            << "trial " << trial;
    }
}

TEST(StrengthEstimate, HighPositionsNeedNoListOfTheirSize) {
    // 2^61 units at position 1 would not fit in memory as a list.
    EXPECT_TRUE(StrengthEstimate::enemyWins({62}, {0, 0, 0}, 1, 70));
    // The 59 goes at step 2, the 1 at step 60 and the fifty 0s at step 61, still within max 60
    // because step 60 is not above max + 1.
    EXPECT_TRUE(StrengthEstimate::enemyWins({60, 60}, joined(repeated(0, 50), {59, 1}), 1, 60));
    // A split only lowers positions, so a player's unit above all of the enemy's can never be
    // cancelled.
    EXPECT_FALSE(StrengthEstimate::enemyWins({62}, {63}, 1, 70));
    EXPECT_FALSE(StrengthEstimate::enemyWins({3}, {5}, 1, INT_MAX));  // ends without running to the limit
}

TEST(StrengthEstimate, UnitsBelowZeroBecomeZeroAtTheFirstSplit) {
    EXPECT_EQ(StrengthEstimate::enemyWins({-1000, -1000}, {0}, 1, 3),
              ListEstimate::canEnemyWin({-1000, -1000}, {0}, 1, 3));
    // At step 2 both units stand at 0: one cancels the player's 0, the other is left and wins.
    EXPECT_TRUE(StrengthEstimate::enemyWins({-1000, -1000}, {0}, 1, 3));
}

TEST(StrengthEstimate, FirstLevelUnitsAreWhatTheSplitsPeelAnArmyInto) {
    // The estimate's own split, run until every unit is at position 0, against the closed form.
    for (const Positions& army : {Positions{}, Positions{0}, Positions{1}, Positions{2},
                                  Positions{9, 0, 1, 4}, repeated(6, 5), Positions{-1000, 3}}) {
        Positions units = army;
        while (std::any_of(units.begin(), units.end(), [](int p) { return p > 0; })) {
            // The next generation goes into a list of its own, as inserting into the one being
            // walked would invalidate the loop's iterators.
            Positions split;
            for (int p : units) {
                // Position 1 fails this test and yields a single 0, so a unit at p >= 1 ends as
                // 2^(p-1) units: 9 gives 256, and {9, 0, 1, 4} gives 256 + 1 + 1 + 8 = 266.
                if (p - 1 > 0)
                    split.insert(split.end(), {p - 1, p - 1});
                else
                    split.push_back(0);
            }
            units = split;
        }
        EXPECT_EQ(StrengthEstimate::firstLevelUnits(army), static_cast<int64_t>(units.size())) << show(army);
    }
    EXPECT_EQ(StrengthEstimate::firstLevelUnits({63}), int64_t{1} << 62);
    // One unit at 64 would already count 2^63, one more than int64_t can hold, so the result stops
    // at the maximum instead of overflowing.
    EXPECT_EQ(StrengthEstimate::firstLevelUnits({64, 64, 200}), INT64_MAX);
}

TEST(LevelBalanceTest, ChoosesTheFirstCandidateExpectedToWin) {
    FormationFakeHost host;
    host.player = {5, 3};
    LevelBalance balance(host);
    const std::vector<CandidateFormation> ladder = {CandidateFormation({4, 4}), CandidateFormation({2, 5, 4}),
                                                    CandidateFormation({5, 3, 9}),
                                                    CandidateFormation({6, 6})};
    EXPECT_FALSE(balance.canEnemyWin(ladder[0].theArmy, 5));
    // {4, 4} splits below the player's 5 and never cancels it. In {2, 5, 4} the 5s cancel, then
    // the 4 gives two 3s and one removes the player's 3. {5, 3, 9} would win as well, but the
    // earlier candidate is taken; the result points into the ladder.
    EXPECT_EQ(balance.getProperLevel(ladder, 5), &ladder[1]);
    EXPECT_EQ(balance.getProperLevel({}, 5), nullptr);
    // The same balance object must see the new army, so it can't keep the one it was built with.
    // No candidate reaches 12, hence no result.
    host.player = {12};
    EXPECT_EQ(balance.getProperLevel(ladder, 12), nullptr);
}

TEST(LevelBalanceTest, EveryCandidateBeatsAnEmptyArmy) {
    FormationFakeHost host;
    LevelBalance balance(host);
    const std::vector<CandidateFormation> ladder = {CandidateFormation({0}), CandidateFormation({9})};
    EXPECT_EQ(balance.getProperLevel(ladder, 0), &ladder[0]);
}

TEST(LevelBalanceTest, StrongestEnemyIsTheFirstOfTheHighestPosition) {
    // The result is an index, not a position; of the two 5s at 1 and 3 the earlier counts. An
    // empty list has no index to give and yields nullopt.
    EXPECT_EQ(LevelBalance::strongestEnemy({2, 5, 3, 5}), 1u);
    EXPECT_EQ(LevelBalance::strongestEnemy({0, 0}), 0u);
    EXPECT_EQ(LevelBalance::strongestEnemy({1, 4}), 1u);
    EXPECT_EQ(LevelBalance::strongestEnemy({}), std::nullopt);
    EXPECT_EQ(LevelBalance::reducedLife(45), 22);
}

TEST(LevelBalanceTest, ReducesOnlyAboveTheStartLevelAfterEnoughDefeats) {
    struct Case {
        int level, failCount;
        bool reduces;
    };
    const Case cases[] = {{50, 15, false}, {51, 15, true}, {51, 14, false}, {80, 30, true}};
    for (const Case& c : cases) {
        FormationFakeHost host;
        host.level = c.level;
        std::vector<int> lives = {30, 45, 40};
        // Empties the log, since the cases without a reduction expect no line at all, not even the
        // opening one.
        Log::take();
        // 14 defeats and level 50 are the limits to be exceeded. The callback receives the index
        // of the first 6, so just lives[1] falls from 45 to 22.
        LevelBalance(host).reduceEnemyHealth(c.failCount, 14, 50, {3, 6, 6}, [&](std::size_t i) {
            lives[i] = LevelBalance::reducedLife(lives[i]);
        });
        EXPECT_EQ(lives, c.reduces ? (std::vector<int>{30, 22, 40}) : (std::vector<int>{30, 45, 40}))
            << "level " << c.level << " fails " << c.failCount;
        EXPECT_EQ(Log::take(), c.reduces ? (std::vector<std::string>{"***Reducing..", "***Reduced!"})
                                         : std::vector<std::string>{});
    }
}

TEST(LevelBalanceTest, ReductionFailuresAreLoggedAndGoNoFurther) {
    FormationFakeHost host;
    host.level = 70;
    LevelBalance balance(host);
    bool called = false;
    Log::take();
    // Both limits are passed, but without units there is no strongest one: the attempt is logged,
    // a second line follows and the callback is not run.
    balance.reduceEnemyHealth(20, 14, 50, {}, [&](std::size_t) { called = true; });
    EXPECT_FALSE(called);
    std::vector<std::string> lines = Log::take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "***Reducing..");

    // The exception must end inside the call, or the test itself would fail; its text has to
    // appear in the second log line.
    balance.reduceEnemyHealth(20, 14, 50, {4}, [](std::size_t) { throw std::runtime_error("unit gone"); });
    lines = Log::take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("unit gone"), std::string::npos);
}
