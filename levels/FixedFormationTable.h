#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/Placement.h"

class FormationHost;

// The hand-made enemy armies of level numbers 1 to 60. Table 1 holds every row; tables 2 to 4 are table 1
// with a few rows replaced, so switching tables changes only a few levels. Rows are kept in the formation
// notation
// ("M0:00 F3:12×1.5") and read once, when a table is first used.
class FixedFormationTable {
  public:
    static constexpr int firstLevel = 1;
    static constexpr int lastLevel = 60;

    // Table 1 to 4; any other number gives a table without rows.
    static const FixedFormationTable& variant(int number);

    // The placements of `level` in order; empty outside 1 to 60.
    const std::vector<Placement>& row(int level) const;
    // Creates the row of `level` on the enemy grid, left to right.
    void place(int level, FormationHost& host) const;
    // One message per row that could not be read (that row places nothing); empty for sound data.
    const std::vector<std::string>& errors() const { return problems; }

    // Reads one row. Cells must be enemy-grid cells, used once each; factors are written only when not 1.
    static std::optional<std::vector<Placement>> parseRow(std::string_view text, std::string& error);

  private:
    explicit FixedFormationTable(int number);

    std::vector<std::vector<Placement>> rows;  // rows[level - 1]
    std::vector<std::string> problems;
};
