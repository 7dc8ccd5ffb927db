/*
 * Checks the two 60-row tables behind the automatic generators against a second copy of the
 * design. Expected rows are text: generator 1 has a full map, while generator 2 lists its replaced
 * rows and otherwise shares generator 1's. AutoTable parses a row and toString writes it back, so
 * a mistake in the reading, the writing or either copy shows up as a text difference. The last two
 * tests look at the parsed rows themselves: which ladder entries the units use, and whether units
 * and extras keep to separate cells.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "levels/AutoTable.h"

namespace {

// The rows of the automatic generators as the level design gives them, kept apart from the game's own copy.
const std::map<int, std::string> expectedGenerator1 = {
    {0,
     "balanced <F, F, H+, F, F>: F(c1):00 F(c2):01 M(c3):02×1.3 F(c4):03 F(c5):04"
     " extra up to 8 on 10 14 12 13 11 21 22 23"},
    {1, "F(F):11×1.1 F(F):13×1.1 extra up to 8 on 20 24 22 23 21 01 02 03"},
    {2, "M(M-1):02 F(F):11 F(F):13"},
    {3, "M(M):02 F(F-1):11 F(F):13 extra up to 8 on 20 24 22 23 21 10 12 14"},
    {4, "M(M):02 F(F-1):11 F(F-2):13"},
    {5, "balanced <F, H+, F>: M(c1):00 F(c2):12×1.3 M(c3):04 extra up to 8 on 21 23 22 10 14 13 02 03"},
    {6, "F(F-1):11 M(M-1):12 F(F-1):13"},
    {7, "M(M-1):11 M(M-1):12 M(M-1):13"},
    {8, "F(F):02 M(M-1):11 M(M-1):22 M(M):13"},
    {9, "F(F-1):00 M(M-1):11 F(F-1):22 M(M-1):13 F(F-2):04"},
    {10, "balanced <F, F, F, F>: F(c1):00 F(c2):02 M(c3):22×1.3 F(c4):04"},
    {11, "F(F-2):10 F(F-2):11 M(M):22 F(F-2):13 F(F-2):14"},
    {12, "F(F):11 M(M):22 F(F):13"},
    {13, "M(M-1):11 M(M):22 M(M-1):13"},
    {14, "F(F-3):00 F(F):11 M(M):22 F(F):13 F(F-3):04"},
    {15, "balanced <F, F, F>: F(c1):00 F(c2):02×1.2 F(c3):04 extra up to 8 on 10 14 11 13 20 24 21 23"},
    {16, "F(F-2):00 F(F):02 F(F-2):04"},
    {17, "F(F-2):00 M(M-1):11 M(M):22 M(M-1):13 F(F-2):04"},
    {18, "M(M-2):00 M(M-1):11 F(F):02 M(M-1):13 M(M-2):04"},
    {19, "F(F):11 F(F):13 extra up to 8 on 20 24 21 23 22 01 02 03"},
    {20, "balanced <F, H+>: F(c1-1):11 M(c2):13×1.2"},
    {21, "M(M-1):00 M(M-1):01 M(M):12 M(M-1):03 M(M-1):04"},
    {22, "M(M):01 M(M):03 extra up to 8 on 10 14 11 13 20 24 21 23"},
    {23, "F(F):01 F(F):03 F(F):02"},
    {24, "F(F):00 F(F-2):02 F(F):04"},
    {25,
     "balanced <F, F, F, F>: M(c1):02 F(c2):03 F(c3):00×1.2 F(c4):04×1.2"
     " extra up to 8 on 10 14 11 13 20 24 21 23"},
    {26, "F(F-3):00 M(M-2):01 F(F-3):02 M(M-2):03 F(F-3):04 F(2):10 F(2):20 F(2):14 F(2):24"},
    {27, "M(M):01 M(M-2):02 M(M):03"},
    {28, "F(F-2):00 F(F-1):01 F(F):02 F(F-1):03 F(F-1):04"},
    {29, "F(F):00 M(M-1):12 F(F):04"},
    {30, "balanced <F, H+, F>: F(c1):00 M(c2):12×1.3 F(c3):04"},
    {31, "F(F-2):01 M(M-2):10 M(M-1):12 M(M-2):14 F(F-2):03"},
    {32, "F(F-1):01 F(F-1):02 M(M):12 F(F-1):03"},
    {33, "M(M-4):10 M(M-1):01 M(M):12 M(M-1):03 M(M-4):14"},
    {34, "M(M-1):20 M(M):12 M(M-2):24"},
    {35,
     "balanced <F, H+, F, F>: M(c1):00 F(c2):02×1.2 M(c3):22 M(c4):04"
     " extra up to 8 on 10 14 11 13 20 24 21 23"},
    {36, "F(F-2):00 F(F-1):01 F(F):12 F(F-1):03 F(F-1):04"},
    {37, "F(F):01 F(F):12 F(F):03"},
    {38, "F(F-2):00 F(F-1):01 F(F):12×1.2 F(F-1):03 F(F-1):04"},
    {39, "M(M-3):00 M(M-2):01 M(M):12 M(M-2):03 M(M-3):04"},
    {40, "balanced <F, H+, F>: M(c1):00 M(c2):12×1.2 M(c3):04 extra up to 8 on 10 14 11 13 20 24 21 23"},
    {41, "M(M-2):00 M(M-2):01 F(F-2):11 F(F-1):12 F(F-2):13 M(M-2):02 M(M-2):03 M(M-2):04"},
    {42, "F(F):00 F(F-2):02 F(F):04"},
    {43, "F(F-1):00 F(F-2):01 F(F-1):02 M(M):12 F(F-1):03 F(F-1):04"},
    {44, "F(F-1):01 M(M):12 F(F-1):03"},
    {45,
     "balanced <F, F, H+, F, F>: F(c1):00 F(c2):01 F(c3):12×1.4 F(c4):03 F(c5):04"
     " extra up to 8 on 10 14 11 13 20 24 21 23"},
    {46, "F(F-2):01 M(M+):12×1.2 F(F-2):03"},
    {47, "M(M-2):00 M(M-3):01 F(F):12 M(M-3):03 M(M-2):04"},
    {48, "F(F):01 F(F-1):12×1.2 F(F):03 extra up to 8 on 10 14 11 13 20 24 21 23"},
    {49, "M(M-3):00 M(M-2):11 F(F):02 M(M-2):13 M(M-3):04"},
    {50,
     "balanced <F, F, H+, F, F>: F(c1):00 F(c2):01 F(c3):02×1.4 F(c4):03 F(c5):04"
     " extra up to 8 on 10 14 11 13 20 24 21 23"},
    {51, "M(M):11×1.2 M(M+):13×1.2"},
    {52, "F(F-2):00 M(M-3):01 F(F-2):02 M(M):03 F(F-2):04 F(F-3):10 F(F-3):20 F(F-3):14 F(F-3):24"},
    {53, "F(F-1):10 M(M):12×1.4 F(F-2):14 extra up to 8 on 20 24 21 23 01 03 01 03"},
    {54, "F(M-3):10 F(F+):12×1.4 F(M-3):14 extra up to 8 on 20 24 21 23 01 03 01 03"},
    {55,
     "balanced <F, F, H+, F>: M(c1):02 M(c2):10 M(c3):22×1.2 M(c4):14"
     " extra up to 8 on 20 24 21 23 01 03 11 13"},
    {56, "F(F):10×1.2 M(M):14×1.2"},
    {57, "F(0):10 F(0):11 F(0):12 F(0):13 F(0):14 F(F):00×1.1 F(F-1):02×1.1 F(F):04×1.1"},
    {58, "F(F):00 M(M-2):01 M(M-2):03 F(F):04"},
    {59, "M(M-2):00 M(M-3):01 M(M-3):02 M(M-3):03 M(M-2):04 F(F-1):11 F(F-1):12 F(F-1):13"},
};

// Rows missing here are the same for both generators, so editing such a row in expectedGenerator1
// changes what generator 2 is held to as well. The letter before the bracket is the unit's kind
// and the bracket holds its position: M(F-1) in row 38 is a melee unit one below the best ranged
// position. c1, c2 and so on take that entry of the chosen candidate, and a bare number is a fixed
// position.
const std::map<int, std::string> expectedGenerator2Replaced = {
    {0, "balanced <F, H+, F>: F(c1):00 M(c2):12×1.3 F(c3):04"},
    {5, "F(H+):02×1.3 extra up to 2 on 21 23 22 10 22 13 12 13"},
    {8, "F(F-2):02 M(M-1):11 M(M-1):22 M(M):13"},
    {10, "F(H-1):00 F(H-1):02 M(H-1):22×1.3 F(H-1):04 extra up to 2 on 10 14 11 13 20 24 23 12"},
    {11, "F(F-2):10 F(F-2):11 M(M-1):22 F(F-2):13 F(F-2):14"},
    {12, "F(F-1):11 M(M-1):22 F(F):13"},
    {14, "balanced <F, F, M, F, F>: F(c1-1):00 F(c2):11 M(c3-1):22 F(c4):13 F(c5-1):04"},
    {15, "balanced <F, F, F>: F(c1-1):00 F(c2):02×1.2 F(c3):04 extra up to 3 on 10 14 11 13 20 24 21 23"},
    {20, "balanced <F, H+>: F(c1-1):11 M(c2):13×1.2 extra up to 2 on 20 24 22 23 21 01 02 03"},
    {21, "M(M-2):00 M(M-1):01 M(M):12 M(M-1):03 M(M-2):04"},
    {23, "F(F):00 F(F):02 F(F-1):04"},
    {25, "balanced <F, F, F, F>: M(c1-1):12 F(c2):02 F(c3):00×1.2 F(c4):04×1.2"},
    {30, "M(H+):02×1.3 extra up to 2 on 21 23 22 10 22 13 12 13"},
    {35,
     "balanced <F, H+, F, F>: M(c1-1):00 F(c2):02×1.2 M(c3):22 M(c4-1):04"
     " extra up to 3 on 11 13 12 10 14 24 21 23"},
    {36, "F(F-2):00 F(F-1):01 F(F):12 F(F-2):03 F(F-2):04"},
    {37, "F(F-2):01 F(F-1):12 F(F-2):03"},
    {38, "M(F-1):00 F(F-1):01 M(F-1):12×1.2 F(F-1):03 M(F-1):04"},
    {39, "M(M-3):00 M(M-2):01 M(M-1):12 M(M-2):03 M(M-3):04"},
    {40, "M(H+):02×1.3 extra up to 3 on 21 23 22 10 22 13 12 13"},
    {42, "F(F):00 F(F-2):02 F(F-1):04"},
    {43, "F(F-1):00 F(F-2):01 F(F-1):02 M(M-1):12 F(F-1):03 F(F-1):04"},
    {45,
     "balanced <F, F, H+, F, F>: F(c1-1):00 F(c2):01 F(c3-1):02×1.3 F(c4):03 F(c5):04"
     " extra up to 2 on 21 23 22 10 14 11 13"},
    {46, "F(F-3):01 M(M+):12×1.2 F(F-2):03"},
    {48, "F(F-1):01 F(F-1):12×1.2 F(F):03 extra up to 5 on 21 23 22 20 24 24 21 23"},
    {50, "balanced <F, F, H+, F>: F(c1):00 F(c2):02 M(c3-1):12×1.4 F(c4-1):04"},
    {51, "M(M-2):11×1.2 M(M+):13×1.2 extra up to 2 on 20 24 21 23 00 04 02 02"},
    {55, "M(H+):02×1.3 extra up to 4 on 21 23 22 10 22 13 12 13"},
    {57, "F(0):10 F(0):11 F(0):12 F(0):13 F(0):14 F(F-1):00×1.1 F(F):02×1.1 F(F-1):04×1.1"},
    {58, "F(F):00 M(M-2):01 M(M-3):02 M(M-2):03 F(F):04"},
};

// Gives the expected text of a row, with generator 2's replacements looked up before the shared
// rows.
std::string expectedRow(int generator, int lvl) {
    if (generator == 2 && expectedGenerator2Replaced.count(lvl)) return expectedGenerator2Replaced.at(lvl);
    // at() throws for a row outside 0 to 59, so a wrong loop bound in a test cannot pass
    // unnoticed.
    return expectedGenerator1.at(lvl);
}

// Gives the game's own row as text, in the notation of the maps above. The comparison is exact, so
// the order of units, the spaces and the way a scale is written all count.
std::string rowText(int generator, int lvl) {
    const AutoRow* row = AutoTable::generator(generator).row(lvl);
    // A missing row becomes a text that matches no expected row, so the comparison fails with a
    // readable message instead of following a null pointer.
    return row ? row->toString() : "<unreadable>";
}

}  // namespace

TEST(AutoTables, ReadWithoutErrors) {
    for (int generator : {1, 2}) {
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(AutoTable::generator(generator).errors().empty())
            << AutoTable::generator(generator).errors().front();
    }
}

TEST(AutoTables, EveryRowReadsBackAsDesigned) {
    for (int generator : {1, 2}) {
        for (int lvl = 0; lvl < 60; ++lvl) {
            // EXPECT lets the loops go on after a mismatch, so one run reports all differing rows
            // of both generators.
            EXPECT_EQ(rowText(generator, lvl), expectedRow(generator, lvl))
                << "generator " << generator << " row " << lvl;
        }
    }
}

// Guards the replacement list from both sides: a row of generator 2 that differs without being
// listed fails, and so does a listed row that has become equal to generator 1's.
TEST(AutoTables, GeneratorTwoDiffersInTheListedRowsOnly) {
    std::set<int> differing;
    for (int lvl = 0; lvl < 60; ++lvl) {
        // Two rows that both fail to read would count as equal here; EveryRowReadsBackAsDesigned
        // is the test that catches them.
        if (rowText(2, lvl) != rowText(1, lvl)) differing.insert(lvl);
    }
    const std::set<int> listed = {0,  5,  8,  10, 11, 12, 14, 15, 20, 21, 23, 25, 30, 35, 36,
                                  37, 38, 39, 40, 42, 43, 45, 46, 48, 50, 51, 55, 57, 58};
    // A set drops duplicates silently, so a number typed twice in place of another would leave
    // fewer than 29 entries.
    EXPECT_EQ(listed.size(), 29u);
    EXPECT_EQ(differing, listed);
}

// A balanced row names its candidate's entries by number, so an entry used twice would leave
// another one out and the army placed would not be the one that was weighed against the player's.
TEST(AutoTables, BalancedRowsUseEachCandidatePositionOnce) {
    for (int generator : {1, 2}) {
        for (int lvl = 0; lvl < 60; ++lvl) {
            const AutoRow* row = AutoTable::generator(generator).row(lvl);
            // ASSERT leaves the whole test on a null row, which the lines below would otherwise
            // dereference.
            ASSERT_NE(row, nullptr);
            // A multiset keeps repeats: a row using c1, c2, c2 gives {1, 2, 2} and differs from
            // {1, 2, 3}, where a plain set would hide the repeated entry.
            std::multiset<int> used;
            for (const AutoRow::Unit& unit : row->units) {
                // For a chosen position `number` is the entry's number, without any offset: c1-1
                // in generator 2's row 14 counts as entry 1.
                if (unit.position.base == PositionExpr::Base::chosen) used.insert(unit.position.number);
            }
            std::multiset<int> expected;
            // Without a ladder the expected set stays empty, so a plain row that refers to a
            // candidate entry fails as well.
            if (row->ladder) {
                // Entries are numbered from 1, as in the notation: <F, H+, F> expects 1, 2 and 3.
                // H+ counts too, although its value is the same in all candidates.
                for (int k = 1; k <= static_cast<int>(row->ladder->entries.size()); ++k) expected.insert(k);
            }
            EXPECT_EQ(used, expected) << "generator " << generator << " row " << lvl;
        }
    }
}

// Walks the units of a row first and its extras second, with one shared set of taken cells. An
// extra therefore clashes with a unit of the row just as it does with another extra.
TEST(AutoTables, UnitsAndTheirExtrasGetCellsOfTheirOwn) {
    for (int generator : {1, 2}) {
        for (int lvl = 0; lvl < 60; ++lvl) {
            // Adds the generator and row to each failure in this scope, so the checks below need
            // to name only the cell.
            SCOPED_TRACE("generator " + std::to_string(generator) + " row " + std::to_string(lvl));
            const AutoRow* row = AutoTable::generator(generator).row(lvl);
            ASSERT_NE(row, nullptr);
            std::set<std::string> taken;
            for (const AutoRow::Unit& unit : row->units) {
                EXPECT_TRUE(Placement::isGridCell(unit.cell)) << unit.cell;
                // insert() reports false in `second` when the cell is already in the set, so this
                // line both records the cell and checks it.
                EXPECT_TRUE(taken.insert(unit.cell).second) << unit.cell << " twice";
            }
            if (!row->extra) continue;
            const AutoRow::Extra& extra = *row->extra;
            EXPECT_GE(extra.maxChar, 1);
            // Each extra unit needs a cell of its own, and the loop below indexes `cells` up to
            // maxChar.
            EXPECT_LE(extra.maxChar, static_cast<int>(extra.cells.size()));
            // Generator 2's row 45 is the one list with seven cells.
            EXPECT_TRUE(extra.cells.size() == 8u || (generator == 2 && lvl == 45)) << extra.cells.size();
            // Rows 53 and 54 name "01" and "03" twice; only a surplus of nine or more reaches the repeats.
            const bool repeatsCells = lvl == 53 || lvl == 54;
            // Only the first maxChar cells can be reached, so repeats further on are allowed.
            // Generator 2's row 5 names 22 twice, at places 3 and 5, but takes at most two extras.
            for (int i = 0; i < extra.maxChar; ++i) {
                const std::string& cell = extra.cells[i];
                EXPECT_TRUE(Placement::isGridCell(cell)) << cell;
                // Places 6 and 7 are the seventh and eighth extra. With a draw of 5 the share is
                // 0.7: a surplus of 8 gives 5.6, six units and no repeat, while 9 gives 6.3 and
                // the seventh unit returns to 01.
                EXPECT_TRUE(taken.insert(cell).second || (repeatsCells && i >= 6)) << cell << " taken";
            }
        }
    }
}
