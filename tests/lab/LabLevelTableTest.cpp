// What the report tells a designer per level, computed from small tables of rows.
#include <gtest/gtest.h>

#include <cmath>

#include "LabFights.h"
#include "lab/LabLevelTable.h"

namespace {

LabRow fight(const std::string& settings, uint64_t seed, int level, bool won, double seconds = 10) {
    return labFight(settings, seed, level, won, seconds);
}

TEST(LabLevelTableTest, APlayerQuitsAfterKLossesInARowAndIsGoneFromTheLevelsAfter) {
    // Three runs over levels 1-3, churn after 2 losses in a row:
    //   seed 1 wins 1 at once, loses 2 once, wins it, wins 3 at once;
    //   seed 2 wins 1, loses 2 twice (quits: the later win of 2 and level 3 are not counted);
    //   seed 3 loses 1, wins it, loses 2 once, wins it, loses 3 once and stops (a wall).
    std::vector<LabRow> rows = {
        fight("a", 1, 1, true), fight("a", 1, 2, false), fight("a", 1, 2, true),  fight("a", 1, 3, true),
        fight("a", 2, 1, true), fight("a", 2, 2, false), fight("a", 2, 2, false), fight("a", 2, 2, true),
        fight("a", 2, 3, true), fight("a", 3, 1, false), fight("a", 3, 1, true),  fight("a", 3, 2, false),
        fight("a", 3, 2, true), fight("a", 3, 3, false),
    };
    auto table = LabLevelTable::compute(rows, {{"a", 3}}, 1, 3, 2);
    const std::vector<LevelFigures>& a = table.at("a");
    ASSERT_EQ(a.size(), 3u);
    struct Expect {
        int reached, firstWins, winners;
        double median, p90;
        int fights;
    };
    const Expect expected[] = {
        {3, 2, 3, 1, 2, 4},  // tries 1, 1, 2
        {3, 0, 2, 2, 2, 6},  // seed 2 quit after its two losses: its win there does not count
        {2, 1, 1, 1, 1, 2},  // seed 2 never came; seed 3 lost once and stopped
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(a[i].runs, 3);
        EXPECT_EQ(a[i].reached, expected[i].reached);
        EXPECT_EQ(a[i].firstWins, expected[i].firstWins);
        EXPECT_EQ(a[i].winners, expected[i].winners);
        EXPECT_EQ(a[i].triesMedian, expected[i].median);
        EXPECT_EQ(a[i].triesP90, expected[i].p90);
        EXPECT_EQ(a[i].fights, expected[i].fights);
        EXPECT_DOUBLE_EQ(a[i].playSeconds, 10.0 * expected[i].fights);
    }
    EXPECT_NEAR(a[2].survival(), 200.0 / 3, 1e-9);

    // Without churn (K above any streak) seed 2 plays on to level 3.
    auto patient = LabLevelTable::compute(rows, {{"a", 3}}, 1, 3, 100);
    EXPECT_EQ(patient.at("a")[2].reached, 3);
    EXPECT_EQ(patient.at("a")[1].winners, 3);
}

TEST(LabLevelTableTest, PercentilesAreNearestRank) {
    EXPECT_EQ(LabLevelTable::percentile({5}, 0.5), 5);
    EXPECT_EQ(LabLevelTable::percentile({4, 1, 3, 2}, 0.5), 2);
    EXPECT_EQ(LabLevelTable::percentile({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.9), 9);
    EXPECT_EQ(LabLevelTable::percentile({1, 2, 3, 4, 5, 6, 7, 8, 9, 30}, 0.95), 30);
    EXPECT_TRUE(std::isnan(LabLevelTable::percentile({}, 0.5)));
}

TEST(LabLevelTableTest, SettingsThatPlayedTheSameFightsAreFoundLevelRunByLevelRun) {
    std::vector<LabRow> rows;
    for (const char* s : {"v=1", "v=4"})
        for (uint64_t seed : {1, 2})
            for (int level = 1; level <= 6; ++level) {
                LabRow row = fight(s, seed, level, true);
                // They part at level 4 (one fight of one run is longer) and meet again at 5 and 6.
                if (std::string(s) == "v=4" && seed == 2 && level == 4) row.fight.fightSeconds = 3;
                rows.push_back(row);
            }
    rows.push_back(fight("v=2", 1, 1, false));
    using Ranges = std::vector<std::pair<int, int>>;
    EXPECT_EQ(LabLevelTable::coinciding(rows, "v=1", "v=4"), (Ranges{{1, 3}, {5, 6}}));
    EXPECT_EQ(LabLevelTable::coinciding(rows, "v=1", "v=2"), Ranges{});
    // A level one setting never reached is no coincidence.
    rows.push_back(fight("v=1", 1, 7, true));
    EXPECT_EQ(LabLevelTable::coinciding(rows, "v=1", "v=4").back(), (std::pair{5, 6}));
}

TEST(LabLevelTableTest, TheLevelsCsvHasALinePerSettingAndLevelInSweepOrder) {
    std::vector<LabRow> rows = {fight("b", 1, 1, true), fight("a", 1, 1, false), fight("a", 1, 1, true)};
    auto table = LabLevelTable::compute(rows, {{"a", 1}, {"b", 1}}, 1, 2, 3);
    std::string csv = LabLevelTable::csv({"b", "a"}, table);
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(csv.substr(start, end - start));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].rfind("b,1,1,1,100,100,1,1,1,1,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[3].rfind("a,1,1,1,100,0,1,2,2,2,", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("a,2,1,0,0,,0,,,0,", 0), 0u) << lines[4];  // unknown figures stay empty
}

TEST(LabRowTest, EveryFieldSurvivesTheCsvAndShortLinesAreRefused) {
    LabRow row = fight("levelvariant=2", 7, 12, true, 61.5);
    FightRecord& f = row.fight;
    f.session = 3;
    f.rewardedWheel = 1, f.rewardedMelee = 2, f.rewardedRanged = 3, f.rewardedOffline = 4,
    f.interstitials = 5;
    f.adRevenue = 0.012345;
    f.goldVictory = 10, f.goldDefeat = 11, f.goldWheel = 12, f.goldOffline = 13, f.goldAds = 14,
    f.goldOther = 15;
    f.spentMelee = 16, f.spentRanged = 17, f.spentOther = 18, f.goldAtFight = 19, f.nextPrice = 20;
    f.stuck = true;
    f.estimatePlayerLeft = 21, f.estimateEnemyLeft = 22, f.estimateSteps = 23;
    auto back = LabRow::fromCsv(row.toCsv());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toCsv(), row.toCsv());
    EXPECT_EQ(back->fight.estimateSteps, 23);
    EXPECT_TRUE(back->fight.stuck);
    std::string header = LabRow::header(), line = row.toCsv();
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), std::count(line.begin(), line.end(), ','));
    // The columns of old are kept first and in their order.
    EXPECT_EQ(header.rfind("settings,seed,policy,level,result,fight_seconds,retries,gold_before,gold_after,"
                           "player_strength,enemy_strength,predicted_winner,player_fighters,enemy_fighters,"
                           "melee_bought,ranged_bought,rocket,payment,",
                           0),
              0u);
    EXPECT_FALSE(LabRow::fromCsv(line.substr(0, line.rfind(','))));
}

}  // namespace
