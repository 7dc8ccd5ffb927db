#pragma once

class FormationHost;

// Automatic generator 1: a row per lvl = level number mod 60, positions relative to the player's best.
// Keeps nothing between levels: make one per level. The host must outlive it.
class RowGenerator {
  public:
    explicit RowGenerator(FormationHost& formationHost) : host(formationHost) {}

    // Places row `level` (0 to 59; other values place nothing) for the player's best melee position
    // `maxMelee`, best ranged position `maxFire` (-1000 before the first ranged unit) and `maxBack`
    // strengthening rounds of a balanced row's ladder.
    void init(int level, int maxMelee, int maxFire, int maxBack);

  private:
    FormationHost& host;
};
