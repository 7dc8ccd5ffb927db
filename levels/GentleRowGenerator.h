#pragma once

class FormationHost;

// Automatic generator 2: generator 1 with 29 rows replaced, mostly gentler ones.
// Keeps nothing between levels: make one per level. The host must outlive it.
class GentleRowGenerator {
  public:
    explicit GentleRowGenerator(FormationHost& formationHost) : host(formationHost) {}

    // Places row `level` (0 to 59; other values place nothing) for the player's best melee position
    // `maxMelee`, best ranged position `maxFire` (-1000 before the first ranged unit) and `maxBack`
    // strengthening rounds of a balanced row's ladder.
    void init(int level, int maxMelee, int maxFire, int maxBack);

  private:
    FormationHost& host;
};
