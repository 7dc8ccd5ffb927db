#pragma once
#include "content/Sketch.h"

// The drawing of a melee level, seen from above: shoulders in the level's body colour, a head, and the gear
// its level lists ("sword", "shield", "helmet", "cape", "wings", "aura", ...), each drawn so that it reads as
// what it is at a glance. Higher tiers add to the outline of the figure (pauldrons, a cape, spikes, wings, an
// aura), so the silhouette alone tells roughly how strong a fighter is.
class MeleeSketch {
  public:
    static Sketch of(const UnitLevel& level);
    static const char* const gearNames[];  // every name a melee level may list, ending with nullptr

  private:
    static void back(Sketch& s, const UnitLevel& level);
    static void torso(Sketch& s, const UnitLevel& level);
    static void head(Sketch& s, const UnitLevel& level);
    static void weapon(Sketch& s, SketchGroup hand, const std::string& kind, const UnitLevel& level);
    static void shield(Sketch& s, const UnitLevel& level);
};
