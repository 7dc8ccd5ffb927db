#pragma once
#include <string>
#include <vector>

#include "levels/AutoInputs.h"
#include "levels/CandidateFormation.h"

class NotationReader;

// The ladder of a balanced row: a pattern such as "<F, F, H+, F, F>" from which candidate formations are
// built, weakest first. F and M entries start B positions below the player's best and rise one position per
// candidate, the entries taking turns from the first; H+ entries stay at H+.
struct LadderPattern {
    enum class Entry { fire, melee, bestPlus };

    std::vector<Entry> entries;

    // (number of F and M entries) x B candidates; the last has every F entry at F and every M entry at M.
    // Positions are in pattern order.
    std::vector<CandidateFormation> candidates(const AutoInputs& inputs) const;
    std::string toString() const;
    static bool read(NotationReader& reader, LadderPattern& pattern);
};
