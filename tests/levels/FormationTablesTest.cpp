/*
 * Checks the four fixed formation tables for levels 1 to 60 against a second copy of the design.
 * Table 1 is written out in full, and tables 2 to 4 are given as the rows they replace in it. Most
 * tests run a LevelVariant against a fake host and compare the text of the units it recorded, so
 * the table, its reader and the placing are covered together; others look at the parsed rows
 * directly. The last tests cover positions outside the catalogue and rows the reader must refuse.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FormationFakeHost.h"
#include "levels/FixedFormationTable.h"
#include "levels/LevelVariant1.h"
#include "levels/LevelVariant2.h"
#include "levels/LevelVariant3.h"
#include "levels/LevelVariant4.h"
#include "platform/engine/Log.h"

namespace {

// The formation tables as the level design gives them, kept apart from the game's own copy so that a typo in
// either shows up as a difference.
const std::map<int, std::string> expectedTable1 = {
    {1, "F0:11 F0:13"},
    {2, "M0:02 F0:11 F0:13"},
    {3, "M1:02 F0:11 F1:13"},
    {4, "M2:02 F1:11 F0:13"},
    {5, "M0:00 F3:12×1.5 M1:04"},
    {6, "F2:11 M2:12 F2:13"},
    {7, "M2:11 M2:12 M2:13"},
    {8, "F3:02 M2:11 M2:22 M2:13"},
    {9, "F2:00 M2:11 F2:22 M2:13 F1:04"},
    {10, "F3:00 F1:02 M3:22×1.5 F3:04"},
    {11, "F1:10 F1:11 M2:22 F1:13 F1:14"},
    {12, "F2:11 M3:22 F2:13"},
    {13, "M3:11 M3:22 M3:13"},
    {14, "F0:00 F2:11 M3:22 F2:13 F0:04"},
    {15, "F3:00 F4:02×1.2 F2:04"},
    {16, "F2:00 F3:02 F2:04"},
    {17, "F2:00 M2:11 M3:22 M2:13 F2:04"},
    {18, "M2:00 M2:11 F4:02 M2:13 M2:04"},
    {19, "F4:11 F4:13"},
    {20, "F4:10 M4:12×1.4 F3:14"},
    {21, "M3:00 M3:01 M3:12 M3:03 M3:04"},
    {22, "M4:01 M4:03"},
    {23, "F4:01 F4:03 F4:02"},
    {24, "F3:01 F3:03 F3:02 F3:00 F3:04"},
    {25, "M1:01 M2:02 M1:03 F4:00×1.2 F4:04×1.2"},
    {26, "F2:00 M3:01 F2:02 M3:03 F2:04 F1:10 F1:20 F1:14 F1:24"},
    {27, "M4:01 M3:02 M4:03"},
    {28, "F2:00 F4:01 F4:03 F2:04"},
    {29, "F2:00 F3:01 M4:12 F3:03 F2:04"},
    {30, "F4:00 M5:12×1.4 F3:04"},
    {31, "F3:01 M3:10 M4:12 M3:14 F3:03"},
    {32, "F4:01 F4:02 M4:12 F4:03"},
    {33, "M3:10 M3:01 M5:12 M3:03 M3:14"},
    {34, "M4:20 M4:12 M4:24"},
    {35, "M4:00 F5:02×1.2 M3:22 M4:04"},
    {36, "F3:00 F4:01 F5:12 F4:03 F3:04"},
    {37, "F5:01 F5:12 F5:03"},
    {38, "F3:01 M5:12 F3:03"},
    {39, "M1:00 M4:01 M5:12 M4:03 M1:04"},
    {40, "M3:01 M6:12×1.2 M3:03"},
    {41, "M3:00 M3:01 F3:11 F3:12 F3:13 M3:02 M3:03 M3:04"},
    {42, "F5:00 F2:01 F5:02 F2:03 F5:04"},
    {43, "F3:00 F4:01 F3:02 M5:12 F4:03 F3:04"},
    {44, "F4:01 M6:12 F4:03"},
    {45, "F1:00 F4:01 F6:12×1.4 F5:03 F1:04"},
    {46, "F3:00 F3:01 M6:12 F3:03 F3:04"},
    {47, "M4:00 M3:01 F6:12 M3:03 M4:04"},
    {48, "F5:01 F5:12×1.2 F5:03"},
    {49, "M3:00 M4:11 F6:02 M4:13 M3:04"},
    {50, "F1:00 F1:01 F7:02×1.5 F1:03 F1:04"},
    {51, "M6:11 M6:13"},
    {52, "F4:00 M3:01 F4:02 M3:03 F4:04 F3:10 F3:20 F3:14 F3:24"},
    {53, "F5:10 M6:12×1.4 F4:14"},
    {54, "F3:10 F7:12×1.4 F4:14"},
    {55, "M2:10 M7:12×1.4 M2:14"},
    {56, "F6:10 M6:14×1.2"},
    {57, "F6:10×1.1 F5:12×1.1 F6:14×1.1"},
    {58, "F6:00 M4:01 M4:03 F6:04"},
    {59, "M4:00 M2:01 M1:02 M2:03 M4:04 F4:11 F5:12 F4:13"},
    {60, "F2:00 F2:01 M7:02×1.4 F2:03 F2:04"},
};

// Table 1 has an empty entry so that the lookup by table number works for all four. A level not
// listed under a table falls back to expectedTable1, so editing a row there can change the
// expectation for the other tables too.
const std::map<int, std::map<int, std::string>> expectedReplaced = {
    {1, {}},
    {2,
     {
         {28, "F4:00 F4:01 F4:03 F4:04"},
         {30, "F4:00 M5:12×1.4 F4:04"},
         {35, "M4:00 F5:02×1.2 M4:22 M4:04"},
         {36, "F4:00 F4:01 F5:12 F4:03 F4:04"},
         {42, "F5:00 F4:01 F5:02 F3:03 F5:04"},
         {45, "F1:00 F5:01 F6:12×1.4 F5:03 F1:04"},
         {46, "F5:01 M6:12 F5:03"},
         {60, "F2:00 F2:01 M7:02×1.5 F2:03 F2:04"},
     }},
    {3,
     {
         {28, "F2:00 F4:01 F3:03 F2:04"},
         {33, "M3:10 M3:01 M5:12 M3:03 M2:14"},
         {35, "M4:00 F5:02×1.2 M3:22 M3:04"},
         {37, "F3:01 F4:12 F5:03"},
         {42, "F4:00 F2:01 F5:02 F2:03 F4:04"},
         {45, "F1:00 F4:01 F6:12×1.4 F3:03 F1:04"},
         {46, "F2:00 F3:01 M6:12 F3:03 F2:04"},
         {48, "F4:01 F5:12×1.2 F6:03"},
     }},
    {4,
     {
         {37, "F3:01 F5:12 F3:03"},
         {40, "M1:01 M6:12×1.2 M1:03"},
         {48, "F2:01 F5:12×1.2 F3:03"},
         {50, "F0:00 F7:02×1.5 F1:04"},
     }},
};

// Gives the expected text of a level: the table's own replacement if it has one, otherwise table
// 1's row. For level 28, tables 2 and 3 use their own rows while 1 and 4 share one.
std::string expectedFormationRow(int table, int level) {
    const auto& replaced = expectedReplaced.at(table);
    auto found = replaced.find(level);
    // at() throws for a level outside 1 to 60 instead of returning an empty row that could match
    // by accident.
    return found != replaced.end() ? found->second : expectedTable1.at(level);
}

// Takes the host by value, so each call places into its own copy and nothing is left over from the
// level before. The default host's catalogues are long enough for the tables' positions, so the
// text shows them unclamped.
std::string placed(int table, int level, FormationFakeHost host = {}) {
    switch (table) {
        case 1:
            LevelVariant1(host).init(level);
            break;
        case 2:
            LevelVariant2(host).init(level);
            break;
        case 3:
            LevelVariant3(host).init(level);
            break;
        case 4:
            LevelVariant4(host).init(level);
            break;
    }
    return host.row();
}

// Splits a row at its single spaces, one word for each unit. The last word has no space after it
// and so runs to the end of the text; an empty row gives no words.
std::vector<std::string> words(const std::string& row) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < row.size()) {
        std::size_t end = row.find(' ', start);
        if (end == std::string::npos) end = row.size();
        out.push_back(row.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

TEST(FormationTables, ReadWithoutErrors) {
    for (int table = 1; table <= 4; ++table) {
        // front() is evaluated only on a failure, when the list has at least one entry.
        EXPECT_TRUE(FixedFormationTable::variant(table).errors().empty())
            << FixedFormationTable::variant(table).errors().front();
    }
}

TEST(FormationTables, EveryRowPlacesTheDesignedUnitsInOrder) {
    for (int table = 1; table <= 4; ++table) {
        for (int level = 1; level <= 60; ++level) {
            // The comparison includes the order of the units, so a row with the right units in
            // another order fails.
            EXPECT_EQ(placed(table, level), expectedFormationRow(table, level))
                << "table " << table << " level " << level;
        }
    }
}

TEST(FormationTables, EveryUnitStandsOnItsOwnEnemyCellWithAKnownPosition) {
    for (int table = 1; table <= 4; ++table) {
        for (int level = 1; level <= 60; ++level) {
            std::set<std::string> cells;
            // Reads the parsed table and not the host's record, so an index is seen as written,
            // before any clamping.
            for (const Placement& unit : FixedFormationTable::variant(table).row(level)) {
                SCOPED_TRACE("table " + std::to_string(table) + " level " + std::to_string(level));
                EXPECT_TRUE(Placement::isGridCell(unit.cell)) << unit.cell;
                // insert() reports false in `second` for a cell that is already taken, which
                // catches two units of one row on the same spot.
                EXPECT_TRUE(cells.insert(unit.cell).second) << unit.cell << " twice";
                EXPECT_GE(unit.index, 0);
                // The highest position the tables use is 7, as in M7:02×1.4 at level 60.
                EXPECT_LE(unit.index, 7);
                // An unscaled unit has no scale at all instead of a scale of 1, so the range
                // starts just above 1. The upper end, 1.5, is exact in a float and can be compared
                // directly.
                if (unit.scale) {
                    EXPECT_TRUE(*unit.scale > 1.0f && *unit.scale <= 1.5f) << *unit.scale;
                }
            }
        }
    }
}

TEST(FormationTables, VariantsDifferFromTableOneInTheListedRowsOnly) {
    // Kept apart from expectedReplaced on purpose of the check: a replacement that repeats table
    // 1's row, or one added without being listed, changes the set and fails.
    const std::map<int, std::set<int>> listed = {
        {2, {28, 30, 35, 36, 42, 45, 46, 60}}, {3, {28, 33, 35, 37, 42, 45, 46, 48}}, {4, {37, 40, 48, 50}}};
    for (const auto& [table, levels] : listed) {
        std::set<int> differing;
        for (int level = 1; level <= 60; ++level) {
            // Compares what is placed, so two rows count as different even if only a scale or the
            // order of units changes.
            if (placed(table, level) != placed(1, level)) differing.insert(level);
        }
        EXPECT_EQ(differing, levels) << "table " << table;
    }
}

TEST(FormationTables, LevelOneOfEveryTableIsTwoWeakRangedUnits) {
    // No table replaces level 1, so all four take this row from the shared design.
    for (int table = 1; table <= 4; ++table) EXPECT_EQ(placed(table, 1), "F0:11 F0:13") << "table " << table;
}

TEST(FormationTables, LevelTwentyFourKeepsItsPlacementOrder) {
    FormationFakeHost host;
    LevelVariant1(host).init(24);
    std::vector<std::string> cells;
    // Keeps what follows the colon. No unit of level 24 is scaled, so that is the bare cell; a
    // scaled one would bring its factor along.
    for (const std::string& unit : host.created) cells.push_back(unit.substr(unit.find(':') + 1));
    // The middle units come before the outer two, so this order is neither sorted by cell nor read
    // from left to right.
    EXPECT_EQ(cells, (std::vector<std::string>{"01", "03", "02", "00", "04"}));
}

TEST(FormationTables, TableTwoLevelSixtyOnlyEnlargesTheMeleeUnit) {
    std::vector<std::string> one = words(placed(1, 60));
    std::vector<std::string> two = words(placed(2, 60));
    // ASSERT stops here on a different number of units, since the loop indexes both lists with one
    // counter.
    ASSERT_EQ(one.size(), two.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        // Units are compared place by place: the melee unit must change from 1.4 to 1.5, and each
        // other unit must match in kind, position, cell and order.
        if (one[i] == "M7:02×1.4") {
            EXPECT_EQ(two[i], "M7:02×1.5");
        } else {
            EXPECT_EQ(two[i], one[i]);
        }
    }
}

TEST(FormationTables, LevelsOutsideTheTablesPlaceNothing) {
    for (int table = 1; table <= 4; ++table) {
        // Levels start at 1 here, unlike the rows of the automatic generators, so 0 is already
        // outside.
        for (int level : {0, 61, -1}) EXPECT_EQ(placed(table, level), "") << table << " " << level;
    }
}

TEST(FormationTables, UnscaledPositionsAreClampedByTheHost) {
    FormationFakeHost host;
    host.meleeSize = 3;
    host.fireSize = 8;
    LevelVariant1(host).init(36);  // F3:00 F4:01 F5:12 F4:03 F3:04, none scaled
    // The shorter catalogue sets the limit for both kinds: with three melee positions the highest
    // is 2, and even the ranged units at 3, 4 and 5 end there although eight ranged positions
    // exist.
    EXPECT_EQ(host.row(), "F2:00 F2:01 F2:12 F2:03 F2:04");
}

TEST(FormationTables, ScaledUnitOutsideTheCatalogueIsSkippedAndTheRestPlaced) {
    FormationFakeHost host;
    // Seven melee positions are 0 to 6, so M7 is just past the end. Being scaled it is dropped,
    // not clamped to 6, and the unit after it is still placed.
    host.meleeSize = 7;
    // Empties the log so that the single line counted below comes from this level.
    Log::take();
    LevelVariant1(host).init(55);  // M2:10 M7:12×1.4 M2:14
    EXPECT_EQ(host.row(), "M2:10 M2:14");
    std::vector<std::string> lines = Log::take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cell 12"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("position 7"), std::string::npos) << lines[0];
}

TEST(FormationTables, RowReaderRejectsMalformedRows) {
    const char* bad[] = {
        "F0:11 F0:11",  // one cell twice
        "F0:31",        // row 3 is not on the enemy grid
        "F0:15",        // nor is column 5
        "X0:11",        // unknown kind
        "F0:1",         // cell needs two digits
        "F0:111",       // and no more
        "F:11",         // position missing
        "F0:11×1",      // a factor of 1 is not written
        "F0:11×",       // factor missing
        "F0 11",        // colon missing
    };
    for (const char* row : bad) {
        // Declared inside the loop so that each row starts with an empty text; a message left by
        // the row before would satisfy the check below.
        std::string error;
        EXPECT_FALSE(FixedFormationTable::parseRow(row, error)) << row;
        EXPECT_FALSE(error.empty()) << row;
    }
    std::string error;
    auto good = FixedFormationTable::parseRow("M0:00 F3:12×1.5", error);
    // parseRow gives a result that tests false on failure, so the test has to stop here before
    // `good` is dereferenced.
    ASSERT_TRUE(good) << error;
    ASSERT_EQ(good->size(), 2u);
    EXPECT_FALSE((*good)[0].scale);
    // The first unit checks that a missing factor stays missing; this one goes from text to unit
    // and back without loss.
    EXPECT_EQ((*good)[1].toString(), "F3:12×1.5");
}
