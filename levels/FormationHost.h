#pragma once
#include <string>
#include <vector>

// What the enemy formations need from the rest of the game: the army manager's enemy-side creation, the
// player's army and progress, the seeded random generator and the retry flag. The army manager implements it;
// tests use a recording fake. All calls happen on the main thread during level preparation.
class FormationHost {
  public:
    virtual ~FormationHost() = default;
    // Creates an enemy unit of catalogue position `index` in cell `coord` at size factor 1. The index is
    // clamped into both catalogues (0 ... the shorter catalogue's size - 1), so this one always creates a
    // unit.
    virtual void generateClamped(bool melee, int index, const std::string& coord) = 0;
    // Creates an enemy unit at size factor `scale` with `index` as passed. Returns false and creates nothing
    // when the index lies outside the unit kind's catalogue.
    virtual bool generateScaled(bool melee, int index, const std::string& coord, float scale) = 0;
    virtual int meleeCatalogueSize() const = 0;
    virtual int fireCatalogueSize() const = 0;
    // Catalogue position of every unit of the player's army, in list order.
    virtual std::vector<int> playerPositions() const = 0;
    // Number of units in the player's army, rockets included.
    virtual int playerArmyCount() const = 0;
    virtual int enemyArmyCount() const = 0;
    // Best melee position ever reached.
    virtual int meleeMaxUp() const = 0;
    // Best ranged id ever reached: 1000 + catalogue position, 0 before the first ranged unit.
    virtual int fireMaxUp() const = 0;
    virtual int savedLevel() const = 0;
    // A uniformly random integer in [minInclusive, maxExclusive) from the game's one seeded generator.
    virtual int randomRange(int minInclusive, int maxExclusive) = 0;
    // True while the level being prepared is a retry after a defeat.
    virtual bool isFail() const = 0;
};
