/*
 * Checks the rows the automatic generators place, from the candidate ladder up to the finished
 * formation. The ladder tests read a pattern and list its candidates from AutoInputs; the
 * generator tests run a table row through a fake host, which records the units placed, and compare
 * the joined text. Two of the template tests call init repeatedly on one TemplateGenerator,
 * because its last template and last best position carry over between calls. Tests that count log
 * lines call Log::take() beforehand, since it empties the log and older messages would be counted
 * too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FormationFakeHost.h"
#include "levels/AutoInputs.h"
#include "levels/GentleRowGenerator.h"
#include "levels/LadderPattern.h"
#include "levels/NotationReader.h"
#include "levels/RowGenerator.h"
#include "levels/TemplateGenerator.h"
#include "platform/engine/Log.h"

namespace {

// A pattern that cannot be read fails the test but does not stop it; the caller then works on with
// whatever `read` holds.
LadderPattern pattern(const char* text) {
    NotationReader reader(text);
    LadderPattern read;
    EXPECT_TRUE(LadderPattern::read(reader, read)) << text;
    return read;
}

// A host for generators 1 and 2 whose player has reached melee `m` and ranged `f`.
FormationFakeHost hostWith(int m, int f) {
    FormationFakeHost host;
    host.meleeSize = 12;
    host.fireSize = 12;
    host.bestMelee = m;
    // Ranged ids are the position plus 1000, so a bestFireId of 0 stands for position -1000, no
    // ranged unit reached yet.
    host.bestFireId = f + 1000;
    return host;
}

// Takes the host by reference so that a test can still look at its ranges and draws afterwards.
// `back` is how far below the best positions the ladder starts, and so its number of rounds; plain
// rows do not depend on it.
std::string auto1(FormationFakeHost& host, int lvl, int m, int f, int back = 4) {
    RowGenerator(host).init(lvl, m, f, back);
    return host.row();
}

std::string auto2(FormationFakeHost& host, int lvl, int m, int f, int back = 4) {
    GentleRowGenerator(host).init(lvl, m, f, back);
    return host.row();
}

}  // namespace

TEST(AutoLadder, BuildsTheCandidatesOfTheDesignExample) {
    FormationFakeHost host = hostWith(3, 9);
    std::vector<CandidateFormation> ladder =
        pattern("<F, F, H+, F, F>").candidates(AutoInputs::make(3, 9, 4, host));
    // F entries start at 9 - 4 = 5 and each candidate raises one of them by one, from left to
    // right; H+ stays at 10. Four rounds over four F entries make 16 candidates, the first already
    // one step up.
    ASSERT_EQ(ladder.size(), 16u);
    EXPECT_EQ(ladder[0].levelPoints, (std::vector<int>{6, 5, 10, 5, 5}));
    EXPECT_EQ(ladder[1].levelPoints, (std::vector<int>{6, 6, 10, 5, 5}));
    EXPECT_EQ(ladder[4].levelPoints, (std::vector<int>{7, 6, 10, 6, 6}));
    EXPECT_EQ(ladder[15].levelPoints, (std::vector<int>{9, 9, 10, 9, 9}));
    // levelPoints keeps the pattern's order, while theArmy holds the same numbers sorted from high
    // to low.
    EXPECT_EQ(ladder[0].theArmy, (std::vector<int>{10, 6, 5, 5, 5}));
}

TEST(AutoLadder, MeleeEntriesCountFromTheBestMeleePosition) {
    FormationFakeHost host = hostWith(7, 9);
    std::vector<CandidateFormation> ladder = pattern("<F, M, F>").candidates(AutoInputs::make(7, 9, 2, host));
    // With two rounds F starts at 7 and M at 7 - 2 = 5. M takes its turn in the raising like F
    // does, so three moving entries give 2 × 3 = 6 candidates.
    ASSERT_EQ(ladder.size(), 6u);
    EXPECT_EQ(ladder[0].levelPoints, (std::vector<int>{8, 5, 7}));
    EXPECT_EQ(ladder[1].levelPoints, (std::vector<int>{8, 6, 7}));
    EXPECT_EQ(ladder[5].levelPoints, (std::vector<int>{9, 7, 9}));
}

TEST(AutoInputsTest, OneAboveTheBestOnlyWhileTheCatalogueHasIt) {
    struct Case {
        int m, f, meleeSize, fireSize;
        int h, hPlus, mPlus, fPlus;
    };
    // A catalogue of 10 holds positions 0 to 9, so 9 has nothing above it and its plus value stays
    // 9. A ranged position of -1000 is still raised by one, to -999.
    const Case cases[] = {
        {5, 3, 10, 10, 5, 6, 6, 4},        {9, 3, 10, 10, 9, 9, 9, 4},  // M at the end of the melee catalogue
        {3, 9, 10, 10, 9, 9, 4, 9},                                     // F at the end of the ranged one
        {3, 9, 8, 12, 9, 9, 4, 10},  // H+ is measured against the melee catalogue even for a ranged best
        {2, -1000, 10, 10, 2, 3, 3, -999},
    };
    for (const Case& c : cases) {
        FormationFakeHost host;
        host.meleeSize = c.meleeSize;
        host.fireSize = c.fireSize;
        AutoInputs inputs = AutoInputs::make(c.m, c.f, 4, host);
        EXPECT_EQ(inputs.best, c.h);
        EXPECT_EQ(inputs.bestPlus, c.hPlus) << c.m << " " << c.f;
        EXPECT_EQ(inputs.meleePlus, c.mPlus) << c.m << " " << c.f;
        EXPECT_EQ(inputs.firePlus, c.fPlus) << c.m << " " << c.f;
    }
}

TEST(AutoGenerators, PlainRowUsesTheBestPositions) {
    FormationFakeHost host = hostWith(6, 4);
    host.playerCount = 15;  // a large player army: this row still adds nothing
    EXPECT_EQ(auto1(host, 2, 6, 4), "M5:02 F4:11 F4:13");
    // Row 2 has no extra part, so nothing is drawn even with 15 player units.
    EXPECT_TRUE(host.ranges.empty());
}

TEST(AutoGenerators, NegativeUnscaledPositionsAreClamped) {
    FormationFakeHost host = hostWith(5, 2);
    // Row 14 puts its outer units at F - 3, here 2 - 3 = -1, which the host turns into 0.
    EXPECT_EQ(auto1(host, 14, 5, 2), "F0:00 F2:11 M5:22 F2:13 F0:04");
}

TEST(AutoGenerators, EmptyPlayerArmyGetsTheWeakestCandidate) {
    FormationFakeHost host = hostWith(3, 9);
    // Any candidate will do against an empty army, so the ladder's first one, (6, 5, 10, 5, 5), is
    // placed.
    EXPECT_EQ(auto1(host, 0, 3, 9), "F6:00 F5:01 M10:02×1.3 F5:03 F5:04");
}

TEST(AutoGenerators, BalancedRowPlacesTheFirstCandidateExpectedToWinInPatternOrder) {
    // Row 5, <F, H+, F> with F = H = 5: candidates (2,6,1) (2,6,2) (3,6,2) ... The player <6, 3> is first
    // beaten by (3,6,2); read in pattern order that is M3, F6, M2, not the sorted 6, 3, 2.
    FormationFakeHost host = hostWith(5, 5);
    host.player = {6, 3};
    // The first argument of init picks the table row; host.level is a separate number that
    // putExtra checks, and extras start above 60.
    host.level = 60;  // keeps the extra units out of the picture
    EXPECT_EQ(auto1(host, 5, 5, 5), "M3:00 F6:12×1.3 M2:04");
}

TEST(AutoGenerators, BalancedRowFallsBackToTheStrongestCandidate) {
    FormationFakeHost host = hostWith(5, 5);
    // The highest candidate, (5, 6, 5), is not expected to beat a unit at 11, so the search runs
    // off the end of the ladder and the last entry is used.
    host.player = {11};
    host.level = 60;
    EXPECT_EQ(auto1(host, 5, 5, 5), "M5:00 F6:12×1.3 M5:04");
}

TEST(AutoGenerators, CandidateOffsetsApply) {
    // Generator 2 row 14: F(c1-1):00 F(c2):11 M(c3-1):22 F(c4):13 F(c5-1):04, first candidate of <F, F, M, F,
    // F>.
    FormationFakeHost host = hostWith(8, 6);
    // F starts at 6 - 4 = 2 and M at 8 - 4 = 4, so the first candidate is (3, 2, 4, 2, 2). The
    // row's offsets then lower entries 1, 3 and 5 by one, giving 2, 2, 3, 2, 1.
    EXPECT_EQ(auto2(host, 14, 8, 6), "F2:00 F2:11 M3:22 F2:13 F1:04");
}

TEST(AutoGenerators, BalancedRowWithoutRoundsPlacesNothing) {
    FormationFakeHost host = hostWith(5, 5);
    Log::take();
    // With `back` at 0 the ladder has no candidates, so there is not even a strongest one to fall
    // back to; the row stays empty and one line is logged.
    EXPECT_EQ(auto1(host, 5, 5, 5, 0), "");
    EXPECT_EQ(Log::take().size(), 1u);
}

TEST(AutoGenerators, HPlusOfARangedUnitIsLimitedByTheMeleeCatalogue) {
    FormationFakeHost host = hostWith(5, 3);
    // Melee positions end at 5, so H+ stays at 5 although the ranged catalogue of 12 would hold a
    // position 6.
    host.meleeSize = 6;
    EXPECT_EQ(auto2(host, 5, 5, 3), "F5:02×1.3");
}

TEST(AutoGenerators, ScaledUnitOutsideTheCatalogueIsSkippedAndTheRestPlaced) {
    // No ranged unit reached yet: F = -1000.
    FormationFakeHost host = hostWith(5, 0);
    host.bestFireId = 0;
    Log::take();
    // Row 56 scales both of its units. A scaled unit is not clamped as an unscaled one is: its
    // position must exist, or the unit is left out and logged.
    EXPECT_EQ(auto1(host, 56, 5, -1000), "M5:14×1.2");
    std::vector<std::string> lines = Log::take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cell 10"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("position -1000"), std::string::npos) << lines[0];
}

TEST(AutoGenerators, RowEndsWithExtraUnitsForALargePlayerArmy) {
    // Row 1: two units, then extras. Surplus 10 - 2 = 8, r = 4: limit 4.8, five units at H - 4.
    FormationFakeHost host = hostWith(3, 5);
    // The two units of the row count as enemies already placed, which is why the surplus is 8 and
    // not 10.
    host.playerCount = 10;
    host.draws = {4};
    EXPECT_EQ(auto1(host, 1, 3, 5), "F5:11×1.1 F5:13×1.1 F1:20 M1:24 F1:22 M1:23 F1:21");
}

TEST(AutoGenerators, RowsOutsideTheTablePlaceNothing) {
    // Rows run from 0 to 59, so 60 is the first number past the end.
    for (int lvl : {-1, 60, 61}) {
        FormationFakeHost one = hostWith(5, 5);
        FormationFakeHost two = hostWith(5, 5);
        EXPECT_EQ(auto1(one, lvl, 5, 5), "") << lvl;
        EXPECT_EQ(auto2(two, lvl, 5, 5), "") << lvl;
    }
}

TEST(TemplateGeneratorTest, TemplatesAroundTheirBestPosition) {
    // Entry t - 1 belongs to template t, with units in placement order: template 5 places its
    // outer ranged units last. The templates are called directly, so no draw is involved.
    const char* expected[] = {
        "F3:00 M5:12×1.4 F3:04",         "F2:00 F3:01 M5:12 F3:03 F2:04",         "M4:01 M5:02 M4:03 M4:12",
        "F2:00 M4:11 M5:22 M4:13 F2:04", "M3:01 M3:03 M4:02 F5:00×1.2 F5:04×1.2", "F4:10 M5:12×1.4 F3:14",
    };
    for (int t = 1; t <= 6; ++t) {
        FormationFakeHost host;
        TemplateGenerator generator(host);
        switch (t) {
            case 1:
                generator.template1(5);
                break;
            case 2:
                generator.template2(5);
                break;
            case 3:
                generator.template3(5);
                break;
            case 4:
                generator.template4(5);
                break;
            case 5:
                generator.template5(5);
                break;
            case 6:
                generator.template6(5);
                break;
        }
        EXPECT_EQ(host.row(), expected[t - 1]) << "template " << t;
    }
}

TEST(TemplateGeneratorTest, LowBestPositionIsRaisedToThree) {
    FormationFakeHost host;
    host.bestMelee = 2;
    host.draws = {2};
    TemplateGenerator generator(host);
    generator.init();
    // Template 2 is built around 3 instead of 2, so its outer units land on 3 - 3 = 0 without
    // clamping.
    EXPECT_EQ(host.row(), "F0:00 F1:01 M3:12 F1:03 F0:04");
    EXPECT_EQ(generator.lastRandom, 2);
    // lastMax keeps the best position as the host gave it, before it is raised to 3.
    EXPECT_EQ(generator.lastMax, 2);
    // Six templates are drawn from the range (1, 7): its upper end is not included.
    EXPECT_EQ(host.ranges.front(), std::make_pair(1, 7));
}

TEST(TemplateGeneratorTest, NeverTheSameTemplateTwiceInARow) {
    FormationFakeHost host;
    host.bestMelee = 6;
    host.draws = {1, 1, 4, 4, 4, 6};  // the first template is never 1; repeats are drawn again
    TemplateGenerator generator(host);
    // This call uses up 1, 1 and 4. The next one starts on the two remaining 4s, rejects both as
    // repeats and takes 6.
    generator.init();
    EXPECT_EQ(generator.lastRandom, 4);
    generator.init();
    EXPECT_EQ(generator.lastRandom, 6);
    std::set<int> seen;
    // The six scripted draws are spent here, so the host supplies its own. 300 rounds give each of
    // the six templates ample chance to turn up.
    for (int level = 0; level < 300; ++level) {
        const int before = generator.lastRandom;
        generator.init();
        EXPECT_NE(generator.lastRandom, before);
        seen.insert(generator.lastRandom);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(TemplateGeneratorTest, RetryRebuildsTheLastTemplateAtTheLastPosition) {
    FormationFakeHost host;
    host.bestMelee = 5;
    host.draws = {3, 5};
    TemplateGenerator generator(host);
    generator.init();
    // Cleared so that row() shows the retry alone and not both builds together.
    host.created.clear();
    host.bestMelee = 9;  // progress since then does not change the retry
    host.fail = true;
    generator.init();
    EXPECT_EQ(host.row(), "M4:01 M5:02 M4:03 M4:12");
    EXPECT_EQ(generator.lastRandom, 3);
    EXPECT_EQ(generator.lastMax, 5);
    EXPECT_EQ(host.nextDraw, 2u);  // the draw still happens and is thrown away
}

TEST(TemplateGeneratorTest, BestPositionBeyondTheMeleeCatalogueSkipsTheScaledMeleeUnit) {
    FormationFakeHost host;
    host.meleeSize = 6;
    host.bestFireId = 1008;
    // Template 6 is the one with a scaled melee unit between two unscaled ranged ones, so a single
    // row shows both treatments.
    host.draws = {6};
    TemplateGenerator generator(host);
    Log::take();
    generator.init();
    // Template 6 around 8: F7:10 M8:12×1.4 F6:14; the unscaled units are clamped to the shorter catalogue.
    EXPECT_EQ(host.row(), "F5:10 F5:14");
    EXPECT_EQ(Log::take().size(), 1u);
}
