#pragma once
#include <string>
#include <vector>

#include "levels/AutoRow.h"

// The rows of automatic generators 1 and 2, one per lvl = level number mod 60. Generator 2 is generator 1
// with 29 rows replaced. Rows are kept in the formation notation and read once, when a table is first used.
class AutoTable {
  public:
    static constexpr int rowCount = 60;

    // Generator 1 or 2; any other number gives a table without rows.
    static const AutoTable& generator(int number);

    // Row `lvl` (0 to 59), or nullptr outside that range or for a row that could not be read.
    const AutoRow* row(int lvl) const;
    // One message per row that could not be read (that row places nothing); empty for sound data.
    const std::vector<std::string>& errors() const { return problems; }

  private:
    explicit AutoTable(int number);

    std::vector<std::optional<AutoRow>> rows;
    std::vector<std::string> problems;
};
