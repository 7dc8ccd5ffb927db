#pragma once

class FormationHost;

// Enemy formation table 3 for level numbers 1 to 60. Cheap to create: make one per use.
class LevelVariant3 {
  public:
    explicit LevelVariant3(FormationHost& formationHost) : host(formationHost) {}

    // Places the army of `level` on the enemy grid; level numbers outside 1 to 60 place nothing.
    void init(int level);

  private:
    FormationHost& host;
};
