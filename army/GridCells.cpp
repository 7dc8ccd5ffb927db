/*
 * Finds a side's grid and its cells by walking the scene's objects afresh on each call; nothing is
 * cached, so an answer holds only until the cells' children change.
 */
#include "army/GridCells.h"

#include <algorithm>

#include "army/FightStage.h"
#include "platform/engine/Random.h"

namespace {
// A null grid yields null here, which the callers turn into nullptr, an empty list or false.
GameObject* cellsOf(GameObject* grid) {
    return grid ? grid->child(0) : nullptr;
}
}  // namespace

GameObject* GridCells::of(const FightStage* controller, bool toAlly) {
    if (!controller) return nullptr;
    return controller->grid(toAlly);
}

GameObject* GridCells::find(GameObject* grid, const std::string& coord) {
    GameObject* cells = cellsOf(grid);
    return cells ? cells->find(coord) : nullptr;
}

std::vector<GameObject*> GridCells::freeCells(GameObject* grid) {
    std::vector<GameObject*> free;
    if (GameObject* cells = cellsOf(grid))
        for (GameObject* cell : cells->children())
            if (isFree(*cell)) free.push_back(cell);
    return free;
}

bool GridCells::hasFree(GameObject* grid) {
    GameObject* cells = cellsOf(grid);
    return cells && std::any_of(cells->children().begin(), cells->children().end(),
                                [](const GameObject* cell) { return isFree(*cell); });
}

GameObject* GridCells::randomFree(GameObject* grid, Random& random) {
    std::vector<GameObject*> free = freeCells(grid);
    if (free.empty()) return nullptr;
    // The index must stay below the size, so range has to exclude its upper bound: 3 free cells
    // allow 0, 1 or 2.
    return free[static_cast<size_t>(random.range(0, static_cast<int>(free.size())))];
}
