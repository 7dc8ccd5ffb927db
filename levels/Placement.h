#pragma once
#include <optional>
#include <string>
#include <string_view>

class FormationHost;

// One enemy unit of a formation: its kind, catalogue position, grid cell and, when it is drawn at another
// size, its size factor. Without a size factor the host clamps the position into the catalogues; with one the
// position is used as it is and may fall outside the catalogue, in which case the unit is skipped.
struct Placement {
    bool melee = true;
    int index = 0;
    std::string cell;
    std::optional<float> scale;

    // Creates the unit on the enemy grid. A scaled unit whose position the host refuses is left out with one
    // log line naming the unit and the cell, so the rest of the formation is still placed.
    void place(FormationHost& host) const;

    // The formation notation of the unit, e.g. "F3:12×1.5" or "M0:02".
    std::string toString() const;

    // A cell code of the enemy grid: row digit 0-2, then column digit 0-4.
    static bool isGridCell(std::string_view code);
    // Shortest decimal text that reads back as `scale`, e.g. "1.4".
    static std::string formatScale(float scale);
};
