#pragma once
#include "content/Sketch.h"

// The drawing of a ranged level, seen from above: a gun carriage whose hull outline the level names
// ("round", "square", "hex", ...) in the level's body colour, with its listed gear ("tracks", "fins",
// "dome", "spikes", "aura", ...). The barrels are not part of it: where they sit decides where shots leave,
// so the fighter builder lays them out itself; barrels() draws the same barrels for a card.
class RangedSketch {
  public:
    static Sketch of(const UnitLevel& level);
    // The barrels as the arena draws them, for a drawing that is not a fighter in the arena: laid out across
    // as the catalogue has them, times `scale` (catalogue units to sketch units), at most `reach` long.
    static void barrels(Sketch& s, const UnitLevel& level, float scale, float reach);
    // The look of one barrel: its length along +x from its centre, across width.
    static void barrel(Sketch& s, SketchGroup group, Vec2 centre, float length, float width);
    static Shape hullShape(const std::string& hull);
    static const char* const gearNames[];  // ending with nullptr
    // Where the barrels of n (1 to 4) sit across the turret, sketch units.
    static const std::vector<float>& across(int n);
    static float barrelWidth(int n) { return n > 2 ? 0.1f : 0.13f; }
};
