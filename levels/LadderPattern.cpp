/*
 * Reads a ladder pattern, writes it back as text, and expands it into candidate formations for
 * given player positions. The expansion keeps one distance below the best position per entry and
 * shortens one distance at a time, taking a snapshot after each step.
 */
#include "levels/LadderPattern.h"

#include "levels/NotationReader.h"

// With <F, H+, M>, F 5, M 7, H+ 8 and B 2, the distances start at 2, 0, 2. The candidates are then
// 4 8 5, 4 8 6, 5 8 6 and 5 8 7.
std::vector<CandidateFormation> LadderPattern::candidates(const AutoInputs& inputs) const {
    auto baseOf = [&](Entry entry) {
        switch (entry) {
            case Entry::fire:
                return inputs.fire;
            case Entry::melee:
                return inputs.melee;
            case Entry::bestPlus:
                return inputs.bestPlus;
        }
        return 0;
    };
    // Every variable entry counts down from B; fixed entries keep 0.
    std::vector<int> below(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] != Entry::bestPlus) below[i] = inputs.back;
    }
    auto current = [&] {
        std::vector<int> points;
        // Nothing is clamped here, so a position can be negative when B exceeds the player's best.
        for (std::size_t i = 0; i < entries.size(); ++i) points.push_back(baseOf(entries[i]) - below[i]);
        return points;
    };
    std::vector<CandidateFormation> ladder;
    // A B of 0 or less gives an empty ladder, which AutoRow::perform checks for.
    for (int round = 0; round < inputs.back; ++round) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == Entry::bestPlus) continue;
            --below[i];
            ladder.emplace_back(current());
        }
    }
    return ladder;
}

std::string LadderPattern::toString() const {
    std::string text = "<";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += ", ";
        text += entries[i] == Entry::fire ? "F" : entries[i] == Entry::melee ? "M" : "H+";
    }
    return text + ">";
}

// Parses into a local pattern, so the caller's one is untouched on failure. At least one entry is
// needed, and a trailing comma is refused.
bool LadderPattern::read(NotationReader& reader, LadderPattern& pattern) {
    if (!reader.consume("<")) return false;
    LadderPattern parsed;
    do {
        if (reader.consume("H+")) {
            parsed.entries.push_back(Entry::bestPlus);
        } else if (reader.consume("F")) {
            parsed.entries.push_back(Entry::fire);
        } else if (reader.consume("M")) {
            parsed.entries.push_back(Entry::melee);
        } else {
            return false;
        }
    } while (reader.consume(","));
    if (!reader.consume(">")) return false;
    pattern = std::move(parsed);
    return true;
}
