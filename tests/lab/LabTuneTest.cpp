// The targets of `lab tune`: how they read, what they measure and how far a setting misses them, and the
// choice of the best setting on a small sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "LabFights.h"
#include "TempDir.h"
#include "lab/LabTune.h"

namespace {

LabRow tunedFight(const std::string& settings, uint64_t seed, int level, bool won) {
    return labFight(settings, seed, level, won, 20);
}

TEST(LabTargetTest, TargetsReadAsWrittenAndBadOnesSayWhy) {
    std::string error;
    auto t = LabTarget::parse("tries(11-60).p90<=5", &error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->metric, "tries");
    EXPECT_EQ(t->stat, "p90");
    EXPECT_EQ(t->firstLevel, 11);
    EXPECT_EQ(t->lastLevel, 60);
    EXPECT_FALSE(t->atLeast);
    EXPECT_EQ(t->value, 5);
    auto f = LabTarget::parse("firstwin(1-10)>=0.8", &error);
    ASSERT_TRUE(f) << error;
    EXPECT_TRUE(f->atLeast);
    EXPECT_EQ(LabTarget::parse("survival(40)>0.5", &error)->lastLevel, 40);
    EXPECT_EQ(LabTarget::parse("tries(1-3)<=2", &error)->stat, "median");

    const std::pair<const char*, const char*> bad[] = {
        {"luck(1-10)>=1", "'luck' is no metric"},  {"firstwin(10-1)>=1", "1 <= A <= B"},
        {"firstwin 1-10>=1", "wants METRIC(A-B)"}, {"firstwin(1-10).p90>=1", "only tries has a STAT"},
        {"firstwin(1-10)=1", "wants >= or <="},    {"firstwin(1-10)>=lots", "'lots' is not a number"},
    };
    for (const auto& [text, why] : bad) {
        EXPECT_FALSE(LabTarget::parse(text, &error)) << text;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

TEST(LabTargetTest, AFigureIsPooledOverTheLevelsAndItsMissIsRelative) {
    // Two runs over levels 1-2: seed 1 wins both at once; seed 2 loses level 1 three times (quits, churn 3).
    std::vector<LabRow> rows = {tunedFight("a", 1, 1, true), tunedFight("a", 1, 2, true),
                                tunedFight("a", 2, 1, false), tunedFight("a", 2, 1, false),
                                tunedFight("a", 2, 1, false)};
    // The table is told that setting a has two runs, that levels 1 to 2 count and that three
    // losses mean quitting. Survival and seconds divide by those two runs.
    auto table = LabLevelTable::compute(rows, {{"a", 2}}, 1, 2, 3);
    std::string error;
    auto measure = [&](const char* text) { return LabTarget::parse(text, &error)->measure(table["a"]); };
    EXPECT_DOUBLE_EQ(measure("firstwin(1-2)>=0.8"), 2.0 / 3);  // 2 of 3 first fights won
    // winrate counts all four fights at level 1, of which seed 1 won one; firstwin would count
    // only two there.
    EXPECT_DOUBLE_EQ(measure("winrate(1)>=0.5"), 1.0 / 4);
    // Seed 2 never gets past level 1, so one of two players is there at level 2.
    EXPECT_DOUBLE_EQ(measure("survival(2)>=0.5"), 0.5);
    // Only won levels go into tries: with seed 2's three losses counted, the mean would be 5 / 3
    // instead of 1.
    EXPECT_DOUBLE_EQ(measure("tries(1-2).mean<=1"), 1);
    EXPECT_DOUBLE_EQ(measure("seconds(1)<=60"), 40);  // 80 seconds over 2 players
    // No row exists for levels 3-4, so the figure is NaN and not a 0, which would meet <=1.
    EXPECT_TRUE(std::isnan(measure("tries(3-4)<=1")));

    auto atLeast = LabTarget::parse("firstwin(1-2)>=0.8", &error);
    // (0.8 - 0.6) / 0.8: the shortfall is divided by the target, so misses on different scales can
    // be compared.
    EXPECT_DOUBLE_EQ(atLeast->miss(0.6), 0.25);
    EXPECT_EQ(atLeast->miss(0.9), 0);
    auto atMost = LabTarget::parse("tries(1-2).p90<=4", &error);
    EXPECT_DOUBLE_EQ(atMost->miss(6), 0.5);
    // A figure that could not be measured costs a full miss, so a lack of data does not pass for
    // meeting the target.
    EXPECT_EQ(atMost->miss(NAN), 1);
}

TEST(LabTuneTest, TheLeastMissIsWrittenAsARemoteConfigAnswerAndATieKeepsTheDefaults) {
    TempDir dir("mergearmy-labtune");
    LabSweep sweep;
    sweep.description = {{"levels", {1, 1}},
                         {"seeds", 1},
                         {"sets", {{{"key", "levelvariant"}, {"values", {1, 2, 3}}}}},
                         {"churn", 3},
                         {"targets", {"firstwin(1)>=0.9"}}};
    sweep.settingsOrder = {"levelvariant=1", "levelvariant=2", "levelvariant=3"};
    for (int i = 0; i < 3; ++i) sweep.runs.push_back({i, sweep.settingsOrder[i], 1, "done", 1, ""});
    // The defaults (1) lose their first fight; 2 and 3 win theirs: 2 is the best, the earlier of a tie.
    std::vector<LabRow> rows = {
        tunedFight("levelvariant=1", 1, 1, false), tunedFight("levelvariant=1", 1, 1, true),
        tunedFight("levelvariant=2", 1, 1, true), tunedFight("levelvariant=3", 1, 1, true)};
    // Against firstwin >= 0.9 the default scores 0 and misses by 0.9 / 0.9 = 1, while 2 and 3
    // score 1 and miss by 0.
    std::string summary, error;
    ASSERT_TRUE(LabTune::write(dir.path(), sweep, rows, &summary, &error)) << error;
    std::ifstream remote(dir / "best-remote.json");
    EXPECT_EQ(nlohmann::json::parse(remote), (nlohmann::json{{"levelvariant", 2}}));
    EXPECT_NE(summary.find("best levelvariant=2"), std::string::npos) << summary;

    // All alike: the defaults stay.
    rows = {tunedFight("levelvariant=1", 1, 1, true), tunedFight("levelvariant=2", 1, 1, true),
            tunedFight("levelvariant=3", 1, 1, true)};
    // The second write goes to the same directory and has to replace the first answer. All three
    // misses are 0 now, so nothing beats the default.
    ASSERT_TRUE(LabTune::write(dir.path(), sweep, rows, &summary, &error)) << error;
    std::ifstream again(dir / "best-remote.json");
    EXPECT_EQ(nlohmann::json::parse(again), (nlohmann::json{{"levelvariant", 1}}));
}

}  // namespace
