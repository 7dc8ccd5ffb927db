#pragma once

class ArmyManager;
class Fighter;
class GameObject;

// Which cell a player fighter belongs to as its collider enters cells, whether it is a merge candidate and
// with whom, and the cell markers that show it while a fighter is held. Run from the fighter's trigger
// contacts, after the physics step, on the main thread.
class CellEntryRules {
  public:
    // Does nothing unless fighter is a placed player fighter of army and cell is a cell (tag exactly "cell")
    // of a grid not tagged "enemygrid".
    static void apply(ArmyManager& army, Fighter& fighter, GameObject& cell);
    static bool appliesTo(const Fighter& fighter, const GameObject& cell);
};
