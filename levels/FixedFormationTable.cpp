/*
 * Turns rows of formation notation into lists of placements and puts the list of one level on the
 * enemy grid. The first call of variant builds five tables together: index 0 without rows, and 1
 * to 4 from table 1 with that number's replacements laid over it. Building runs each level's text
 * through parseRow, which drives a NotationReader one placement at a time. A row that fails stays
 * empty and is recorded and logged, so one bad row doesn't stop the others. After that, place only
 * looks up the row and lets each placement create its unit.
 */
#include "levels/FixedFormationTable.h"

#include <set>
#include <span>

#include "levels/FormationHost.h"
#include "levels/NotationReader.h"
#include "platform/engine/Log.h"

namespace {

// The text points to a string literal, so rows can be copied and their pointers kept without
// owning anything.
struct FixedRow {
    int level;
    const char* text;
};

// Table 1, every level.
constexpr FixedRow table1[] = {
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

// Tables 2 to 4: only the rows in which they differ from table 1.
constexpr FixedRow table2[] = {
    {28, "F4:00 F4:01 F4:03 F4:04"},
    {30, "F4:00 M5:12×1.4 F4:04"},
    {35, "M4:00 F5:02×1.2 M4:22 M4:04"},
    {36, "F4:00 F4:01 F5:12 F4:03 F4:04"},
    {42, "F5:00 F4:01 F5:02 F3:03 F5:04"},
    {45, "F1:00 F5:01 F6:12×1.4 F5:03 F1:04"},
    {46, "F5:01 M6:12 F5:03"},
    {60, "F2:00 F2:01 M7:02×1.5 F2:03 F2:04"},
};

// A row here replaces the whole text of its level, with nothing merged from table 1. Level 37, for
// example, becomes F3:01 F4:12 F5:03 instead of F5:01 F5:12 F5:03.
constexpr FixedRow table3[] = {
    {28, "F2:00 F4:01 F3:03 F2:04"},       {33, "M3:10 M3:01 M5:12 M3:03 M2:14"},
    {35, "M4:00 F5:02×1.2 M3:22 M3:04"},   {37, "F3:01 F4:12 F5:03"},
    {42, "F4:00 F2:01 F5:02 F2:03 F4:04"}, {45, "F1:00 F4:01 F6:12×1.4 F3:03 F1:04"},
    {46, "F2:00 F3:01 M6:12 F3:03 F2:04"}, {48, "F4:01 F5:12×1.2 F6:03"},
};

// Leaving a cell out removes its unit: level 50 has five units in table 1, but here only those in
// cells 00, 02 and 04.
constexpr FixedRow table4[] = {
    {37, "F3:01 F5:12 F3:03"},
    {40, "M1:01 M6:12×1.2 M1:03"},
    {48, "F2:01 F5:12×1.2 F3:03"},
    {50, "F0:00 F7:02×1.5 F1:04"},
};

// The arrays have static storage, so the returned span stays valid. Number 1 gets an empty span,
// which leaves table 1 as it is.
std::span<const FixedRow> replacedFixedRows(int number) {
    switch (number) {
        case 2:
            return table2;
        case 3:
            return table3;
        case 4:
            return table4;
        default:
            return {};
    }
}

// Reads one placement from left to right: M5:12×1.4 gives melee, index 5, cell 12 and scale 1.4.
// On failure the reader isn't moved back and the placement may be half filled, so the caller must
// give up the row.
bool readPlacement(NotationReader& reader, Placement& placement) {
    if (reader.consume("M")) {
        placement.melee = true;
    } else if (reader.consume("F")) {
        placement.melee = false;
    } else {
        return false;
    }
    if (!reader.readInt(placement.index) || !reader.consume(":") || !reader.readCell(placement.cell)) {
        return false;
    }
    // Without a factor the placement keeps its default scale. A written factor of 0 or 1 makes the
    // placement unreadable.
    if (reader.consume("×")) {
        float factor = 0;
        if (!reader.readFactor(factor) || factor <= 0 || factor == 1) return false;
        placement.scale = factor;
    }
    return true;
}

}  // namespace

const FixedFormationTable& FixedFormationTable::variant(int number) {
    // Built on the first call, whatever number is asked for. The index equals the table number,
    // and index 0 serves all other numbers.
    static const FixedFormationTable tables[] = {FixedFormationTable(0), FixedFormationTable(1),
                                                 FixedFormationTable(2), FixedFormationTable(3),
                                                 FixedFormationTable(4)};
    return tables[number >= 1 && number <= 4 ? number : 0];
}

FixedFormationTable::FixedFormationTable(int number) {
    if (number < 1 || number > 4) return;
    std::vector<const char*> texts(lastLevel, nullptr);
    // A later call overwrites an earlier one, so the replacements must follow table 1. The range
    // test keeps level - 1 inside the 60 slots.
    auto put = [&](const FixedRow& row) {
        if (row.level >= firstLevel && row.level <= lastLevel) texts[row.level - 1] = row.text;
    };
    for (const FixedRow& row : table1) put(row);
    for (const FixedRow& row : replacedFixedRows(number)) put(row);
    // Sized before reading, so that a failed row keeps its slot as an empty list and later levels
    // keep their index.
    rows.resize(lastLevel);
    for (int level = firstLevel; level <= lastLevel; ++level) {
        std::string error;
        // Null when no table row has this level; the message then says missing in place of a parse
        // error.
        const char* text = texts[level - 1];
        auto placements = text ? parseRow(text, error) : std::nullopt;
        if (placements) {
            rows[level - 1] = std::move(*placements);
            continue;
        }
        problems.push_back("table " + std::to_string(number) + " level " + std::to_string(level) + ": " +
                           (text ? error : std::string("missing")));
        Log::write("levels: unreadable formation, " + problems.back());
    }
}

const std::vector<Placement>& FixedFormationTable::row(int level) const {
    static const std::vector<Placement> none;
    // The upper bound is the actual row count, so this also catches the table without rows, where
    // the count is 0.
    if (level < firstLevel || level > static_cast<int>(rows.size())) return none;
    return rows[level - 1];
}

void FixedFormationTable::place(int level, FormationHost& host) const {
    for (const Placement& placement : row(level)) placement.place(host);
}

std::optional<std::vector<Placement>> FixedFormationTable::parseRow(std::string_view text,
                                                                    std::string& error) {
    NotationReader reader(text);
    std::vector<Placement> placements;
    std::set<std::string> cells;
    // Spaces between placements are skipped but not required. Text without any placement ends the
    // loop at once and gives an empty list, which counts as success.
    while (!reader.atEnd()) {
        Placement placement;
        if (!readPlacement(reader, placement)) {
            error = "cannot read '" + reader.rest() + "'";
            return std::nullopt;
        }
        if (!Placement::isGridCell(placement.cell)) {
            error = "cell " + placement.cell + " is not on the enemy grid";
            return std::nullopt;
        }
        // insert reports false for a cell already in the set, so F0:11 M2:11 fails at its second
        // placement.
        if (!cells.insert(placement.cell).second) {
            error = "cell " + placement.cell + " is used twice";
            return std::nullopt;
        }
        placements.push_back(std::move(placement));
    }
    return placements;
}
