#pragma once

class FormationHost;

// Enemy formation table 1 for level numbers 1 to 60. Also chosen when "levelvariant" is 0. Cheap to create:
// make one per use.
class LevelVariant1 {
  public:
    explicit LevelVariant1(FormationHost& formationHost) : host(formationHost) {}

    // Places the army of `level` on the enemy grid; level numbers outside 1 to 60 place nothing.
    void init(int level);

  private:
    FormationHost& host;
};
