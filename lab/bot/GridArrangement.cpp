/*
 * Plans the grid in two stages: targets() gives each fighter a cell, and nextMove() picks one drag
 * towards that plan. Nothing is kept between calls, so after each drag nextMove() needs the
 * fighters' current cells, with targets in the same fighter order. Each cell index must lie within
 * the grid.
 */
#include "lab/bot/GridArrangement.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Cells by row (rows told apart by y), the rows in the order given by frontFirst, each row's cells nearest
// the enemy's centre first.
std::vector<int> cellOrder(const std::vector<GridArrangement::Cell>& cells, float enemyX, float frontY,
                           bool frontFirst) {
    std::vector<int> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    constexpr float sameRow = 0.01f;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Rows are ranked by distance from frontY, whichever side they lie on: with frontY 10, y 8
        // comes before y 6 for melee and after it for ranged.
        float da = std::fabs(cells[a].y - frontY), db = std::fabs(cells[b].y - frontY);
        if (std::fabs(da - db) > sameRow) return frontFirst ? da < db : da > db;
        return std::fabs(cells[a].x - enemyX) < std::fabs(cells[b].x - enemyX);
    });
    return order;
}

// Fighter indices of one kind, the strongest first (ties in fighter order).
std::vector<int> strongestFirst(const std::vector<GridArrangement::Fighter>& fighters, bool melee) {
    std::vector<int> list;
    for (size_t i = 0; i < fighters.size(); ++i)
        if (fighters[i].melee == melee) list.push_back(static_cast<int>(i));
    std::stable_sort(list.begin(), list.end(),
                     [&](int a, int b) { return fighters[a].position > fighters[b].position; });
    return list;
}

}  // namespace

std::vector<int> GridArrangement::targets(const std::vector<Cell>& cells,
                                          const std::vector<Fighter>& fighters, float enemyX, float frontY) {
    std::vector<int> target(fighters.size());
    for (size_t i = 0; i < fighters.size(); ++i) target[i] = fighters[i].cell;
    // Keeping the current cells leaves nextMove() nothing to do, and ensures that the search for
    // an untaken cell below cannot run past the end.
    if (fighters.size() > cells.size()) return target;
    std::vector<bool> taken(cells.size(), false);
    // Both kinds share the taken marks, so the second skips cells the first was given.
    auto place = [&](const std::vector<int>& kind, const std::vector<int>& order) {
        size_t next = 0;
        for (int fighter : kind) {
            while (taken[static_cast<size_t>(order[next])]) ++next;
            target[static_cast<size_t>(fighter)] = order[next];
            taken[static_cast<size_t>(order[next])] = true;
        }
    };
    // Melee chooses first. On two rows of two, a third melee fighter takes the better back cell
    // and a lone ranged one gets the other.
    place(strongestFirst(fighters, true), cellOrder(cells, enemyX, frontY, true));
    place(strongestFirst(fighters, false), cellOrder(cells, enemyX, frontY, false));
    return target;
}

std::optional<std::pair<int, int>> GridArrangement::nextMove(const std::vector<Fighter>& fighters,
                                                             const std::vector<int>& targets,
                                                             size_t cellCount, const std::vector<int>& skip) {
    // Here -1 marks a free cell, since 0 is a valid fighter index.
    std::vector<int> occupant(cellCount, -1);
    std::vector<bool> isTarget(cellCount, false);
    for (size_t i = 0; i < fighters.size(); ++i) {
        occupant[static_cast<size_t>(fighters[i].cell)] = static_cast<int>(i);
        isTarget[static_cast<size_t>(targets[i])] = true;
    }
    auto skipped = [&](size_t i) { return std::find(skip.begin(), skip.end(), i) != skip.end(); };
    // A fighter whose cell is free goes there.
    for (size_t i = 0; i < fighters.size(); ++i)
        if (!skipped(i) && fighters[i].cell != targets[i] && occupant[static_cast<size_t>(targets[i])] < 0)
            return std::pair{static_cast<int>(i), targets[i]};
    // Only cycles are left: one of them steps aside into a free cell nobody needs.
    for (size_t c = 0; c < cellCount; ++c) {
        // After the first pass, a free target cell can belong only to a skipped fighter, so it is
        // left alone. Example: A in cell 0 wants 1, B in 1 wants 0, and cell 2 is spare. A goes to
        // 2, the next call sends B to 0, and the one after sends A to 1.
        if (occupant[c] >= 0 || isTarget[c]) continue;
        for (size_t i = 0; i < fighters.size(); ++i)
            if (!skipped(i) && fighters[i].cell != targets[i])
                return std::pair{static_cast<int>(i), static_cast<int>(c)};
    }
    // Reached when every fighter is in place, when those out of place are all skipped, or when no
    // spare cell is free to break a cycle.
    return std::nullopt;
}
