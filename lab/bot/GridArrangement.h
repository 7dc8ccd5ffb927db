#pragma once
#include <optional>
#include <utility>
#include <vector>

// Where a person would put each fighter before a fight: melee fighters in the rows nearest the enemy,
// ranged ones in the rows behind, and in each the strongest nearest the enemy's weight (its strength-weighted
// centre across the grid). Fighters only move to free cells (a drop on another fighter would merge or be
// refused), so the plan is carried out one move at a time.
class GridArrangement {
  public:
    struct Cell {
        float x = 0, y = 0;  // world position
    };
    struct Fighter {
        int cell = 0;  // index into the cells
        bool melee = true;
        int position = 0;  // catalogue position: higher is stronger
    };

    // The cell each fighter should stand in (by fighter index). enemyX: the enemy's centre across; frontY:
    // the y the enemy stands at (the nearer a row's y to it, the further in front). At most one fighter a
    // cell; more fighters than cells keep their own.
    static std::vector<int> targets(const std::vector<Cell>& cells, const std::vector<Fighter>& fighters,
                                    float enemyX, float frontY);
    // The next move towards the targets: a fighter and the free cell it goes to; nullopt when every fighter
    // stands where it should or no move helps (a full grid). A fighter in `skip` is not moved.
    static std::optional<std::pair<int, int>> nextMove(const std::vector<Fighter>& fighters,
                                                       const std::vector<int>& targets, size_t cellCount,
                                                       const std::vector<int>& skip = {});
};
