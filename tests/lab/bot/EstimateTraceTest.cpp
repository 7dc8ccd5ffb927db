// The lab's trace of the level generator's estimate: the same verdicts, and figures that say why.
#include <gtest/gtest.h>

#include <random>

#include "lab/bot/EstimateTrace.h"
#include "levels/StrengthEstimate.h"

namespace {

TEST(EstimateTraceTest, GivesTheEstimatesVerdictWithWhatItLeftOfEachSide) {
    struct Case {
        std::vector<int> enemy, player;
        int max;
        bool enemyWins;
        int64_t playerLeft, enemyLeft;
        int steps;
    };
    const Case cases[] = {
        {{4}, {3}, 3, true, 0, 4, 2},       // ⟨4⟩ splits to ⟨3, 3⟩: one 3 is left over
        {{3, 3}, {4}, 10, false, 1, 8, 4},  // a fighter above every enemy unit is never met (all at 0 by step
                                            // 4)
        {{2}, {0, 0}, 5, false, 0, 0, 3},   // a draw is no win
        {{1}, {0, 0}, 5, false, 1, 0, 2},   // a unit at 1 becomes a single 0
        {{}, {2}, 3, false, 1, 0, 1},       // no enemy
        {{5}, {}, 3, true, 0, 16, 1},       // no player army
        // 384 enemy units against the 237 of the player's fighters it met
        {{8, 8, 7, 7}, {8, 7, 6, 3, 3, 2, 1, 0, 0}, 8, true, 0, 147, 8},
        {{8, 8, 7, 7}, {8, 7, 6, 3, 3, 2, 1, 0, 0}, 3, false, 4, 152, 5},  // 2, 1, 0, 0 never met
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.enemy) + " against " + testing::PrintToString(c.player));
        EstimateTrace t = EstimateTrace::of(c.enemy, c.player, c.max);
        EXPECT_EQ(t.enemyWins, StrengthEstimate::enemyWins(c.enemy, c.player, 1, c.max));
        EXPECT_EQ(t.enemyWins, c.enemyWins);
        EXPECT_EQ(t.playerLeft, c.playerLeft);
        EXPECT_EQ(t.enemyLeft, c.enemyLeft);
        EXPECT_EQ(t.steps, c.steps);
        // The verdict is exactly what the figures say.
        EXPECT_EQ(t.enemyWins, t.playerLeft == 0 && t.enemyLeft > 0);
    }
}

TEST(EstimateTraceTest, AgreesWithTheEstimateOnManyArmies) {
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::vector<int> enemy, player;
        int top = 1 + static_cast<int>(rng() % 12);
        for (size_t n = rng() % 12; n-- > 0;) enemy.push_back(static_cast<int>(rng() % top));
        for (size_t n = rng() % 12; n-- > 0;) player.push_back(static_cast<int>(rng() % top));
        int max = static_cast<int>(rng() % 14);
        EstimateTrace t = EstimateTrace::of(enemy, player, max);
        ASSERT_EQ(t.enemyWins, StrengthEstimate::enemyWins(enemy, player, 1, max))
            << testing::PrintToString(enemy) << " against " << testing::PrintToString(player) << " max "
            << max;
        ASSERT_EQ(t.enemyWins, t.playerLeft == 0 && t.enemyLeft > 0);
    }
}

}  // namespace
