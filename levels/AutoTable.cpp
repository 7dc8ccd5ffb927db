/*
 * Keeps the rows of both generators as notation text and turns them into tables of parsed rows.
 * The first call of generator() builds every table; each constructor lays generator 1's texts into
 * slots by lvl, writes the replacements over them and parses the result. A row that cannot be read
 * leaves an empty slot and a message instead of stopping the load, and row() then answers nullptr
 * for it. The tables are const afterwards, so the formations can share them.
 */
#include "levels/AutoTable.h"

#include <span>

#include "platform/engine/Log.h"

namespace {

// The lvl decides the slot, not the place in the array, so entries may stand in any order; if one
// array names a lvl twice, the later entry wins.
struct Row {
    int lvl;
    // The letter before the parenthesis is the kind of unit, the one inside is the position it is
    // measured from. With M 7 and F 5, "M(M-1):02 F(F):11" puts melee 6 on 02 and ranged 5 on 11,
    // while "F(M-3):10" puts ranged 4 on 10. For "balanced <F, H+>: F(c1-1):11 M(c2):13×1.2" a
    // chosen candidate of 4 and 8 gives ranged 3 on 11 and melee 8 on 13. Long rows are two
    // adjacent literals that the compiler joins, so the second needs its leading space.
    const char* text;
};

// Generator 1, every row. Positions are relative to the player's best: M melee, F ranged, H the larger of
// the two, H+ / M+ / F+ one above while the catalogue has it; c1 ... ck are a balanced row's candidate.
constexpr Row generator1[] = {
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

// Generator 2: only the rows in which it differs from generator 1.
constexpr Row generator2[] = {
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

// Generator 1 gets an empty span, which makes the constructor's second loop do nothing.
std::span<const Row> replacedRows(int number) {
    return number == 2 ? std::span<const Row>(generator2) : std::span<const Row>();
}

}  // namespace

const AutoTable& AutoTable::generator(int number) {
    // Built once, on the first call with whatever number, so messages about unreadable rows of
    // both generators are logged then. The tables live until the program ends, which keeps the
    // references and row pointers handed out valid.
    static const AutoTable tables[] = {AutoTable(0), AutoTable(1), AutoTable(2)};
    // Slot 0 holds the table without rows. Numbers such as -1 or 3 are sent there instead of
    // indexing past the array.
    return tables[number == 1 || number == 2 ? number : 0];
}

// For other numbers the early return leaves `rows` and `problems` empty: row() then finds nothing
// for any lvl, and errors() reports nothing.
AutoTable::AutoTable(int number) {
    if (number != 1 && number != 2) return;
    // A null pointer marks a lvl for which no text was given, and is later reported as "missing".
    // The pointers refer to string literals, so they need no owner.
    std::vector<const char*> texts(rowCount, nullptr);
    auto put = [&](const Row& row) {
        // Guards the write into `texts`; an entry with lvl 60 would be dropped without a message.
        if (row.lvl >= 0 && row.lvl < rowCount) texts[row.lvl] = row.text;
    };
    for (const Row& row : generator1) put(row);
    // Must come after generator 1's loop, or the replacements would be overwritten. In table 2,
    // slot 12 ends up with "F(F-1):11 M(M-1):22 F(F):13", while slot 13, which has no replacement,
    // keeps generator 1's text.
    for (const Row& row : replacedRows(number)) put(row);
    // Every slot exists from here on, empty at first, so the index into `rows` is the lvl itself
    // even when some rows fail.
    rows.resize(rowCount);
    for (int lvl = 0; lvl < rowCount; ++lvl) {
        std::string error;
        const char* text = texts[lvl];
        // The null test comes first because parse() takes a string_view, which must not be made
        // from a null pointer.
        rows[lvl] = text ? AutoRow::parse(text, error) : std::nullopt;
        if (rows[lvl]) continue;
        // A row 12 with cell 11 used twice would read "generator 2 row 12: cell 11 is used twice".
        // The row number is the lvl, not the position in the array.
        problems.push_back("generator " + std::to_string(number) + " row " + std::to_string(lvl) + ": " +
                           (text ? error : std::string("missing")));
        Log::write("levels: unreadable formation, " + problems.back());
    }
}

// The bound is the actual size, not rowCount, because the table for other generator numbers has no
// slots at all. The pointer refers into the table, which keeps ownership.
const AutoRow* AutoTable::row(int lvl) const {
    if (lvl < 0 || lvl >= static_cast<int>(rows.size()) || !rows[lvl]) return nullptr;
    return &*rows[lvl];
}
