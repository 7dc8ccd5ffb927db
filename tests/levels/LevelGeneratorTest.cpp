/*
 * Runs a whole game through the fixture and checks the enemy army, the statue and the background
 * pieces that stand on the stage once a level is prepared. Stored bests, the saved army and remote
 * values are written after launch() and before reachLevel(); a later change of the bests is
 * followed by army().init(). Enemy armies are read back as one string from enemyRow() and compared
 * with expectedTable() for levels up to 60 and with expectedAuto() above, where the row is the
 * level number mod 60. Where a log line is checked, takeLog() first drains older lines, so that a
 * match comes from the step under test.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace {

// The saved army of a player: one entry per fighter, "M3:11" or "F2:13".
std::string savedArmy(const std::vector<std::string>& units) {
    std::string items;
    for (const std::string& u : units) {
        bool melee = u[0] == 'M';
        // The colon's index less one is the number of digits, since the letter takes index 0: in
        // "M12:04" the colon is at 3, so two characters are read. An entry with no digit after the
        // letter makes stoi throw.
        int position = std::stoi(u.substr(1, u.find(':') - 1));
        std::string cell = u.substr(u.find(':') + 1);
        // Ranged fighters are told apart by 1000 added to the position: "F2:13" becomes charId
        // 1002 and "M3:11" charId 3. The comma goes in front of each item but the first, so the
        // list stays valid JSON for one entry or none.
        items += std::string(items.empty() ? "" : ",") +
                 "{\"charId\":" + std::to_string(melee ? position : 1000 + position) + ",\"coord\":\"" +
                 cell + "\",\"isMelee\":" + (melee ? "true" : "false") + ",\"scaleFact\":0.0}";
    }
    return "{\"Items\":[" + items + "]}";
}

class LevelGeneratorTest : public GameFixture {
  protected:
    // A player well into the game: best melee 6, best ranged 5, an army of five.
    void launchVeteran(const std::vector<std::pair<std::string, std::string>>& remote = {}) {
        // The values are stored between launch() and reachLevel() so that they are in place when
        // the first level is entered. The ranged best uses the scale of charId in the saved army,
        // 1000 plus the position, while the melee best is the bare position.
        launch();
        store().setInt("meleeMaxUp", 6);
        store().setInt("fireMaxUp", 1005);
        store().setString("myarmy", savedArmy({"M6:00", "F5:01", "M4:02", "F3:03", "F3:04"}));
        for (const auto& [key, value] : remote) setRemote(key, value);
        reachLevel();
    }
};

}  // namespace

TEST_F(LevelGeneratorTest, EveryTableLevelPlacesItsTablesArmy) {
    for (int variant = 0; variant <= 4; ++variant) {
        SCOPED_TRACE("levelvariant " + std::to_string(variant));
        launch();
        setRemote("levelvariant", std::to_string(variant));
        reachLevel();
        // Drops what reaching the level logged, so the variant line checked after the loop must
        // come from preparing the 60 levels.
        takeLog();
        for (int level = 1; level <= 60; ++level) {
            prepareLevel(level);
            // Variant 0 has no tables of its own to compare with: it is expected to place variant
            // 1's armies, though the log still names it as 0.
            ASSERT_EQ(enemyRow(), expectedTable(variant == 0 ? 1 : variant, level)) << "level " << level;
            ASSERT_FALSE(army().enemyFighters().empty()) << "level " << level;
        }
        EXPECT_TRUE(logged(takeLog(), "**variant " + std::to_string(variant) + " **"));
        // The next variant needs a fresh launch with its remote value set before the level is
        // reached. GoogleTest has already called SetUp() and will call TearDown() after the body,
        // so the pair must run in this order to stay balanced.
        TearDown();
        SetUp();
    }
}

TEST_F(LevelGeneratorTest, AnUnknownVariantPlacesNoEnemy) {
    for (const char* variant : {"5", "-1"}) {
        SCOPED_TRACE(variant);
        launch();
        setRemote("levelvariant", variant);
        reachLevel();
        for (int level : {1, 30, 60}) {
            prepareLevel(level);
            EXPECT_TRUE(army().enemyFighters().empty()) << "level " << level;
            // The missing enemy must not take the player's side with it: the two fighters of a
            // player for whom no army was stored still stand there.
            EXPECT_EQ(army().playerFighters().size(), 2u);
        }
        prepareLevel(61);
        EXPECT_FALSE(army().enemyFighters().empty()) << "levels above 60 don't read \"levelvariant\"";
        TearDown();
        SetUp();
    }
}

TEST_F(LevelGeneratorTest, LevelsAboveSixtyTakeTheirRowFromTheLevelNumberModSixty) {
    launchVeteran();
    // The row is the plain remainder, so multiples of 60 give row 0 and not row 60: 119 % 60 = 59,
    // 120 % 60 = 0, 121 % 60 = 1.
    struct Case {
        int level, lvl;
    } cases[] = {{61, 1}, {62, 2}, {90, 30}, {119, 59}, {120, 0}, {121, 1}, {180, 0}};
    for (const Case& c : cases) {
        takeLog();
        prepareLevel(c.level);
        auto log = takeLog();
        EXPECT_TRUE(logged(log, "AUTO VARIANT: 2")) << c.level;
        EXPECT_FALSE(logged(log, "**variant 1 **")) << c.level;
        bool draws = false;
        // expectedAuto() sets the flag when the row calls for randomly drawn extra units; for such
        // a level just the log lines are checked.
        std::string expected = expectedAuto(2, c.lvl, &draws);
        if (draws) continue;  // the extra units' draw can't be foretold
        EXPECT_EQ(enemyRow(), expected) << "level " << c.level << " is row " << c.lvl;
        // Without this an empty expectation would match an empty stage, and the comparison above
        // would pass with no enemy placed.
        EXPECT_FALSE(expected.empty());
    }
    takeLog();
    prepareLevel(60);
    EXPECT_TRUE(logged(takeLog(), "**variant 1 **")) << "60 is still a table level";
    EXPECT_EQ(enemyRow(), expectedTable(1, 60));
}

TEST_F(LevelGeneratorTest, APlayerWithoutARangedMergeStillMeetsAnArmy) {
    // First-run bests (fireMaxUp 0): the rows' ranged units are placed at the first ranged level.
    launch();
    store().setInt("meleeMaxUp", 7);
    reachLevel();
    // Sixty levels in a row reach each remainder from 0 to 59 once, so no row can leave the stage
    // empty unnoticed.
    for (int level = 61; level <= 120; ++level) {
        prepareLevel(level);
        ASSERT_FALSE(army().enemyFighters().empty()) << "level " << level;
    }
}

TEST_F(LevelGeneratorTest, AutomaticArmiesFollowThePlayersBestFighters) {
    launchVeteran();
    prepareLevel(70);
    std::string veteran = enemyRow();
    EXPECT_EQ(veteran, expectedAuto(2, 10));

    store().setInt("meleeMaxUp", 9);
    store().setInt("fireMaxUp", 1008);
    // Runs after both writes and before the next level, so that the army is set up from the new
    // bests.
    army().init();
    prepareLevel(70);
    // Same arguments as before, yet another row is expected: expectedAuto() has to follow the
    // current bests too. The check that follows guards against both sides ignoring them alike.
    EXPECT_EQ(enemyRow(), expectedAuto(2, 10));
    EXPECT_NE(enemyRow(), veteran) << "stronger best fighters, a stronger enemy";
}

TEST_F(LevelGeneratorTest, TheGeneratorFollowsTheRemoteSwitches) {
    // With hybrid "1" the win count decides: 6 wins still give generator 2 and 7 give generator 1,
    // even when the auto variant is "9". With hybrid "0" the auto variant picks the generator, so
    // 50 wins change nothing. Hybrid "2" with auto "7" picks none, and the stage stays empty.
    struct Case {
        const char* hybrid;
        const char* autoVariant;
        int winCount;
        int generator;  // 0: none, 3: the template generator
    } cases[] = {
        {"1", "2", 0, 2},  {"1", "2", 6, 2}, {"1", "2", 7, 1}, {"1", "9", 7, 1}, {"0", "1", 0, 1},
        {"0", "2", 50, 2}, {"0", "3", 0, 3}, {"0", "0", 0, 0}, {"2", "7", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("hybrid ") + c.hybrid + ", auto " + c.autoVariant + ", wins " +
                     std::to_string(c.winCount));
        launchVeteran({{"hybridvariant", c.hybrid}, {"autolevelvariant", c.autoVariant}});
        // setCounts() takes both counts, so the current fail count is handed back and just the
        // wins change.
        levels().setCounts(c.winCount, levels().failCount());
        takeLog();
        prepareLevel(75);
        EXPECT_TRUE(logged(takeLog(), std::string("AUTO VARIANT: ") + c.autoVariant));
        if (c.generator == 0) {
            EXPECT_EQ(enemyRow(), "");
        }
        if (c.generator == 1 || c.generator == 2) {
            EXPECT_EQ(enemyRow(), expectedAuto(c.generator, 15));
        }
        // There is no expected row for the template generator; it is recognised by placing an
        // enemy that matches neither of the other two for row 15 (75 mod 60).
        if (c.generator == 3) {
            EXPECT_FALSE(army().enemyFighters().empty());
            EXPECT_NE(enemyRow(), expectedAuto(1, 15));
            EXPECT_NE(enemyRow(), expectedAuto(2, 15));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LevelGeneratorTest, ARetryReplaysTheLostFormationUnitForUnit) {
    launchVeteran();
    prepareLevel(77);
    std::string lost = enemyRow();
    ASSERT_FALSE(lost.empty());
    // A copy, because the retry records its formation again and the comparison below needs the one
    // from before the defeat.
    std::vector<PlacedFighter> record = army().recordedEnemyFormation();
    ASSERT_EQ(record.size(), army().enemyFighters().size());

    // The player gets stronger between the defeat and the retry; the lost formation comes back all the same.
    store().setInt("meleeMaxUp", 10);
    store().setInt("fireMaxUp", 1009);
    army().init();
    // The retry takes the game's own way here, the lost-fight flag plus baseInit(true), instead of
    // the fixture's prepareLevel().
    gm().setLastFightLost(true);
    gm().baseInit(true);
    EXPECT_EQ(enemyRow(), lost);
    ASSERT_EQ(army().recordedEnemyFormation().size(), record.size()) << "the replay is recorded again";
    for (size_t i = 0; i < record.size(); ++i) {
        EXPECT_EQ(army().recordedEnemyFormation()[i].charId, record[i].charId);
        EXPECT_EQ(army().recordedEnemyFormation()[i].coord, record[i].coord);
        EXPECT_EQ(army().recordedEnemyFormation()[i].isMelee, record[i].isMelee);
        EXPECT_EQ(army().recordedEnemyFormation()[i].scaleFact, record[i].scaleFact);
    }

    // A new level is generated for the new best fighters.
    gm().setLastFightLost(false);
    // The row is again 77 mod 60 = 17, but it is now filled for the bests 10 and 9, so it can't
    // equal the lost formation.
    gm().baseInit(false);
    EXPECT_EQ(enemyRow(), expectedAuto(2, 17));
    EXPECT_NE(enemyRow(), lost);
}

TEST_F(LevelGeneratorTest, ARetryWithNothingRecordedGeneratesAsForANewLevel) {
    launchVeteran();
    prepareLevel(77);
    // Empties the record that preparing the level has just made. The retry has nothing to replay
    // and must generate row 17, which also fills the record again.
    army().recordEnemyFormation({});
    prepareLevel(77, true);
    EXPECT_EQ(enemyRow(), expectedAuto(2, 17));
    EXPECT_FALSE(army().recordedEnemyFormation().empty());
}

TEST_F(LevelGeneratorTest, ARetryOfATableLevelCallsTheTableAgain) {
    launchVeteran();
    prepareLevel(33);
    std::string lost = enemyRow();
    // A stronger best changes an automatic army, as shown for level 70; a table row has to stay
    // the same.
    store().setInt("meleeMaxUp", 10);
    army().init();
    prepareLevel(33, true);
    EXPECT_EQ(enemyRow(), lost);
    EXPECT_EQ(enemyRow(), expectedTable(1, 33));
}

TEST_F(LevelGeneratorTest, RetryReductionHalvesTheStrongestEnemyPastBothThresholds) {
    launchVeteran();
    // The two limits are strict: level 50 is not enough where 51 is, and 14 defeats are not enough
    // where 15 are. Both must be passed together, as level 80 without defeats shows.
    struct Case {
        int level, failCount;
        bool halves;
    } cases[] = {{50, 15, false}, {51, 15, true}, {51, 14, false}, {80, 15, true}, {80, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", fails " + std::to_string(c.failCount));
        prepareLevel(c.level);
        levels().setCounts(levels().winCount(), c.failCount);
        std::vector<int> before;
        for (auto& unit : army().enemyFighters()) {
            // Overwrites whatever life the units were given, so that a halved one is recognised by
            // value: 45 / 2 is 22 in whole numbers.
            unit->getComponent<FighterBrain>()->setLife(45);
            before.push_back(45);
        }
        takeLog();
        levels().reduceEnemyHealth();
        int halved = 0;
        // Adds one for each unit at 22, so the check below also fails if more than the single
        // strongest unit is weakened.
        for (auto& unit : army().enemyFighters()) halved += unit->getComponent<FighterBrain>()->life() == 22;
        EXPECT_EQ(halved, c.halves ? 1 : 0);
        EXPECT_EQ(logged(takeLog(), "***Reduced!"), c.halves);
    }
}

TEST_F(LevelGeneratorTest, RetryReductionPicksTheFirstOfTiedStrongest) {
    launchVeteran();
    prepareLevel(51);
    levels().setCounts(levels().winCount(), 15);
    // Two units share the top position; the earlier one in the army list is weakened.
    army().destroyAndClearStage();
    frames(1);
    // In the order of placing, the positions are 5, 2, 5 and 5, so the units at index 0, 2 and 3
    // tie. Just index 0 may fall to 22; a search that let a later equal unit replace the first
    // would halve the last one.
    army().generateMelee(5, false, "00");
    army().generateFire(2, false, "01");
    army().generateFire(5, false, "02");
    army().generateMelee(5, false, "03");
    for (auto& unit : army().enemyFighters()) unit->getComponent<FighterBrain>()->setLife(45);
    levels().reduceEnemyHealth();
    std::vector<int> lives;
    for (auto& unit : army().enemyFighters()) lives.push_back(unit->getComponent<FighterBrain>()->life());
    EXPECT_EQ(lives, (std::vector<int>{22, 45, 45, 45}));
}

TEST_F(LevelGeneratorTest, ARetryPastTheThresholdsStartsWithTheStrongestAtHalfLife) {
    launchVeteran();
    prepareLevel(81);
    std::vector<int> full;
    // These lives serve as reference by index, which works because the retry of the same level
    // brings the units back in the same order.
    for (auto& unit : army().enemyFighters()) full.push_back(unit->getComponent<FighterBrain>()->life());
    levels().setCounts(levels().winCount(), 15);
    prepareLevel(81, true);
    int halved = 0;
    for (size_t i = 0; i < army().enemyFighters().size(); ++i) {
        int life = army().enemyFighters()[i]->getComponent<FighterBrain>()->life();
        if (life != full[i]) {
            EXPECT_EQ(life, full[i] / 2);
            ++halved;
        }
    }
    EXPECT_EQ(halved, 1);
}

TEST_F(LevelGeneratorTest, EachStageShowsItsStatueAndTheLastStays) {
    reachLevel();
    // Collects the indices of all active statues, so comparing with a one-element list also proves
    // that the others are hidden.
    auto shown = [this] {
        std::vector<int> indices;
        for (size_t i = 0; i < levels().collaborators().statues.size(); ++i)
            if (levels().collaborators().statues[i]->activeSelf()) indices.push_back(static_cast<int>(i));
        return indices;
    };
    ASSERT_GE(levels().collaborators().statues.size(), 14u);
    EXPECT_EQ(shown(), std::vector<int>{0}) << "level 1";
    // A stage lasts five levels, counted from level 1: (6 - 1) / 5 = 1, and levels 66 to 70 give
    // 13.
    prepareLevel(6);
    EXPECT_EQ(shown(), std::vector<int>{1});
    prepareLevel(66);
    EXPECT_EQ(shown(), std::vector<int>{13}) << "stage 13";
    prepareLevel(70);
    EXPECT_EQ(shown(), std::vector<int>{13});

    // With the 14 statues the stages need, the last one stays from stage 14 on.
    LevelGenerator::Collaborators fourteenStatues = levels().collaborators();
    // Works on a copy, which takes effect once it is wired back. Index 13 is now the last, while
    // level 71 asks for (71 - 1) / 5 = 14 and level 200 for 39; both must stay at 13.
    fourteenStatues.statues.resize(14);
    levels().wire(fourteenStatues);
    for (int level : {71, 76, 200}) {
        prepareLevel(level);
        EXPECT_EQ(shown(), std::vector<int>{13}) << "level " << level;
    }
    EXPECT_EQ(state()["statue"], levels().collaborators().statues[13]->name());
}

TEST_F(LevelGeneratorTest, TwoBackgroundPiecesContinueEachOtherUpwards) {
    reachLevel();
    for (int level : {1, 2}) {
        prepareLevel(level);
        frames(1);  // the old pieces go at the end of the frame
        ASSERT_EQ(levels().backgrounds().size(), 2u);
        GameObject* first = levels().backgrounds()[0].get();
        GameObject* second = levels().backgrounds()[1].get();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->name(), "area-0");
        EXPECT_EQ(second->name(), "area-2");
        EXPECT_EQ(first->parent(), levels().collaborators().spawnAreaEnvironment);
        EXPECT_EQ(second->parent(), levels().collaborators().spawnAreaEnvironment);
        EXPECT_EQ(levels().collaborators().spawnAreaEnvironment->childCount(), 2u)
            << "the previous level's pieces are gone";
        EXPECT_FLOAT_EQ(first->transform().rotation(), 90);
        EXPECT_FLOAT_EQ(second->transform().rotation(), 90);
        Vec3 cam = gm().mainCamera()->transform().position();
        EXPECT_FLOAT_EQ(first->transform().position().x, cam.x);
        EXPECT_FLOAT_EQ(first->transform().position().y, cam.y);
        // The second piece's lower edge meets the first one's "top" marker.
        float markerY = first->find("top")->transform().position().y;
        // The marker lies on the piece's upper edge, so its distance from the centre is half the
        // height. With the centre at 0 and the marker at 5, the second piece, taken to be equally
        // high, must be centred at 10.
        float halfHeight = markerY - first->transform().position().y;
        // At zero, two pieces lying on top of each other would pass the next check.
        EXPECT_GT(halfHeight, 0);
        EXPECT_NEAR(second->transform().position().y - halfHeight, markerY, 1e-4);
        EXPECT_NEAR(second->transform().position().x, first->transform().position().x, 1e-4);
    }
}

TEST_F(LevelGeneratorTest, ExtraUnitsTopUpAnEnemyThePlayerOutnumbers) {
    launchVeteran();  // five fighters, best position 6
    const std::vector<std::string> free = {"00", "01", "02", "03", "04", "10", "12", "14"};
    // Five fighters against one enemy make a surplus of 4. It must exceed maxDiff, so 4 adds
    // nobody, and maxChar caps the result, so 2 leaves two of the three units. Level 60 gets none
    // whatever the surplus.
    struct Case {
        int level, maxChar, maxDiff;
        size_t extra;  // with a surplus of 4 both draws give ceil(2.4) = ceil(2.8) = 3
    } cases[] = {{75, 8, 2, 3}, {75, 2, 2, 2}, {75, 0, 2, 0}, {75, 8, 4, 0}, {60, 8, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", maxChar " + std::to_string(c.maxChar) +
                     ", maxDiff " + std::to_string(c.maxDiff));
        prepareLevel(75);
        while (!army().enemyFighters().empty()) army().destroyChar(army().enemyFighters().back().get());
        frames(1);
        army().generateMelee(0, false, "24");
        // The stage is prepared at level 75 in each case; the level under test is set just before
        // putExtra().
        gm().managers().playerSettings->setSavedLevel(c.level);
        levels().putExtra(free, c.maxChar, c.maxDiff);
        ASSERT_EQ(army().enemyFighters().size(), 1 + c.extra);
        if (c.extra == 0) continue;
        // The lone enemy comes first in the row, so cutting its text leaves the extras in the
        // order they were placed.
        std::string extras = enemyRow().substr(std::string("M0:24 ").size());
        // From best position 6, four below is 2 and five below is 1. The units fill the free cells
        // in list order, the ranged one first.
        EXPECT_TRUE(extras.starts_with("F2:00 M2:01") || extras.starts_with("F1:00 M1:01"))
            << extras << ": four or five positions below the best, ranged and melee by turns";
    }
}
