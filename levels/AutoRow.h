#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/AutoInputs.h"
#include "levels/LadderPattern.h"
#include "levels/Placement.h"
#include "levels/PositionExpr.h"

class FormationHost;

// One row of an automatic formation table, read from the formation notation, e.g.
//   "balanced <F, H+, F>: M(c1):00 F(c2):12×1.3 M(c3):04 extra up to 8 on 21 23 22 10 14 13 02 03".
// A balanced row first builds its ladder and lets the strength estimate choose the candidate whose positions
// c1 ... ck (pattern order) its units use; "extra up to n on" tops the enemy up with weak units at the end.
class AutoRow {
  public:
    struct Unit {
        bool melee = true;
        PositionExpr position;
        std::string cell;
        std::optional<float> scale;
    };
    struct Extra {
        int maxChar = 0;
        std::vector<std::string> cells;
    };

    std::optional<LadderPattern> ladder;
    std::vector<Unit> units;
    std::optional<Extra> extra;

    // Places the row on the enemy grid. A balanced row without candidates (B below 1) places nothing.
    void perform(const AutoInputs& inputs, FormationHost& host) const;
    // The units with their positions worked out; `chosen` is the balanced row's candidate in pattern order.
    std::vector<Placement> resolve(const AutoInputs& inputs, const std::vector<int>& chosen) const;

    std::string toString() const;
    // Reads one row. Cells must be enemy-grid cells, unit cells used once each; ck only in balanced rows with
    // k within the pattern.
    static std::optional<AutoRow> parse(std::string_view text, std::string& error);

    static constexpr int extraMaxDiff = 2;
};
