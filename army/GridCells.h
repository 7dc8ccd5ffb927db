#pragma once
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

class FightStage;
class Random;

// The cells of a grid. A grid's first child holds its 3 x 5 cells, each named by its code: row then column,
// "00" to "24". A cell's first child is its marker, so a free cell has that one child only, and the fighter
// standing in it is its second.
class GridCells {
  public:
    // The grid of a side: the controller's theGrid for the player, enemyGrid for the enemy; nullptr without
    // a controller.
    static GameObject* of(const FightStage* controller, bool toAlly);
    // The cell named coord; nullptr when the grid has none of that name.
    static GameObject* find(GameObject* grid, const std::string& coord);
    static bool isFree(const GameObject& cell) { return cell.childCount() == 1; }
    // The free cells in child order.
    static std::vector<GameObject*> freeCells(GameObject* grid);
    static bool hasFree(GameObject* grid);
    // One free cell drawn uniformly with random; nullptr, and nothing drawn, when none is free.
    static GameObject* randomFree(GameObject* grid, Random& random);
};
