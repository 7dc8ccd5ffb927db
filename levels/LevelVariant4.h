#pragma once

class FormationHost;

// Enemy formation table 4 for level numbers 1 to 60. Cheap to create: make one per use.
class LevelVariant4 {
  public:
    explicit LevelVariant4(FormationHost& formationHost) : host(formationHost) {}

    // Places the army of `level` on the enemy grid; level numbers outside 1 to 60 place nothing.
    void init(int level);

  private:
    FormationHost& host;
};
