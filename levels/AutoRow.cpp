/*
 * Turns a line of formation notation into a row, checks it, and later places it on the enemy grid.
 * Parsing reads the ladder, the units and the extra part in that order, then checks cells and
 * candidate references. Performing a row picks a candidate if there is a ladder, resolves the
 * units' positions from it, places them, and tops the enemy up last.
 */
#include "levels/AutoRow.h"

#include <set>

#include "levels/FormationHost.h"
#include "levels/LevelBalance.h"
#include "levels/NotationReader.h"
#include "platform/engine/Log.h"

namespace {

// On failure the unit may be half filled; parse() then drops the whole row.
bool readUnit(NotationReader& reader, AutoRow::Unit& unit) {
    if (reader.consume("M")) {
        unit.melee = true;
    } else if (reader.consume("F")) {
        unit.melee = false;
    } else {
        return false;
    }
    if (!reader.consume("(") || !PositionExpr::read(reader, unit.position) || !reader.consume(")"))
        return false;
    if (!reader.consume(":") || !reader.readCell(unit.cell)) return false;
    // Without a factor the scale stays empty. A written factor of 1 is refused, so a scale that is
    // set is positive and differs from 1.
    if (reader.consume("×")) {
        float factor = 0;
        if (!reader.readFactor(factor) || factor <= 0 || factor == 1) return false;
        unit.scale = factor;
    }
    return true;
}

bool readExtra(NotationReader& reader, AutoRow::Extra& extra) {
    if (!reader.consume("up to") || !reader.readInt(extra.maxChar) || !reader.consume("on")) return false;
    std::string cell;
    while (reader.readCell(cell)) extra.cells.push_back(cell);
    return !extra.cells.empty();
}

// Returns the first problem found, or nothing when the cells are fine. Uniqueness is checked among
// the unit cells only.
std::optional<std::string> checkCells(const AutoRow& row) {
    std::set<std::string> used;
    for (const AutoRow::Unit& unit : row.units) {
        if (!Placement::isGridCell(unit.cell)) return "cell " + unit.cell + " is not on the enemy grid";
        // insert() reports false in second when the cell is already in the set.
        if (!used.insert(unit.cell).second) return "cell " + unit.cell + " is used twice";
    }
    if (row.extra) {
        for (const std::string& cell : row.extra->cells) {
            if (!Placement::isGridCell(cell)) return "extra cell " + cell + " is not on the enemy grid";
        }
    }
    return std::nullopt;
}

std::optional<std::string> checkCandidateRefs(const AutoRow& row) {
    // Without a ladder k is 0, so any candidate reference is refused. For <F, H+, F> k is 3: c1 to
    // c3 pass, c4 does not.
    const int k = row.ladder ? static_cast<int>(row.ladder->entries.size()) : 0;
    for (const AutoRow::Unit& unit : row.units) {
        if (unit.position.base != PositionExpr::Base::chosen) continue;
        if (unit.position.number < 1 || unit.position.number > k) {
            return "c" + std::to_string(unit.position.number) + " is outside the pattern";
        }
    }
    return std::nullopt;
}

}  // namespace

void AutoRow::perform(const AutoInputs& inputs, FormationHost& host) const {
    LevelBalance balance(host);
    std::vector<int> chosen;
    if (ladder) {
        const std::vector<CandidateFormation> candidates = ladder->candidates(inputs);
        if (candidates.empty()) {
            Log::write("levels: balanced row " + ladder->toString() + " has no candidate with " +
                       std::to_string(inputs.back) + " rounds; no enemy placed");
            // Leaving here skips the extra units as well.
            return;
        }
        // The estimate judges none able to win: the strongest candidate is the best try.
        const CandidateFormation* proper = balance.getProperLevel(candidates, inputs.best);
        // levelPoints is used and not theArmy, because the references c1 to ck count in pattern
        // order. The positions are copied, so they outlive the candidate list.
        chosen = (proper ? *proper : candidates.back()).levelPoints;
    }
    for (const Placement& placement : resolve(inputs, chosen)) placement.place(host);
    // Must follow the placing: putExtra compares the army sizes, and the units just placed have to
    // count on the enemy side.
    if (extra) balance.putExtra(extra->cells, extra->maxChar, extraMaxDiff);
}

std::vector<Placement> AutoRow::resolve(const AutoInputs& inputs, const std::vector<int>& chosen) const {
    std::vector<Placement> placements;
    for (const Unit& unit : units) {
        placements.push_back({unit.melee, unit.position.evaluate(inputs, chosen), unit.cell, unit.scale});
    }
    return placements;
}

// Writes the same notation that parse() reads, in the same order of parts.
std::string AutoRow::toString() const {
    std::string text;
    if (ladder) text = "balanced " + ladder->toString() + ":";
    for (const Unit& unit : units) {
        if (!text.empty()) text += " ";
        text += (unit.melee ? "M(" : "F(") + unit.position.toString() + "):" + unit.cell;
        if (unit.scale) text += "×" + Placement::formatScale(*unit.scale);
    }
    if (extra) {
        text += " extra up to " + std::to_string(extra->maxChar) + " on";
        for (const std::string& cell : extra->cells) text += " " + cell;
    }
    return text;
}

// Fills error only when it returns nothing. A row is built up locally and handed out only after
// both checks pass.
std::optional<AutoRow> AutoRow::parse(std::string_view text, std::string& error) {
    NotationReader reader(text);
    AutoRow row;
    if (reader.consume("balanced")) {
        LadderPattern pattern;
        if (!LadderPattern::read(reader, pattern) || !reader.consume(":")) {
            error = "cannot read the ladder at '" + reader.rest() + "'";
            return std::nullopt;
        }
        row.ladder = std::move(pattern);
    }
    // The loop may run zero times, so a row without units is accepted.
    while (!reader.atEnd() && !reader.startsWith("extra")) {
        Unit unit;
        if (!readUnit(reader, unit)) {
            error = "cannot read '" + reader.rest() + "'";
            return std::nullopt;
        }
        row.units.push_back(std::move(unit));
    }
    if (reader.consume("extra")) {
        Extra more;
        // Cells are read until one does not match, so the atEnd() test is what rejects stray text
        // after the last cell.
        if (!readExtra(reader, more) || !reader.atEnd()) {
            error = "cannot read the extra units at '" + reader.rest() + "'";
            return std::nullopt;
        }
        row.extra = std::move(more);
    }
    std::optional<std::string> problem = checkCells(row);
    // Runs only if the cells are fine, so the message names the first problem.
    if (!problem) problem = checkCandidateRefs(row);
    if (problem) {
        error = *problem;
        return std::nullopt;
    }
    return row;
}
