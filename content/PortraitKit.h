#pragma once
#include "content/Sketch.h"

class GameObject;
class WidgetKit;

// Draws a fighter's sketch as interface images: the fighter as the arena shows it, on its side's disc,
// facing up. Lengths: `pixels` canvas units per sketch unit.
class PortraitKit {
  public:
    static GameObject* draw(WidgetKit& kit, GameObject* parent, const Sketch& sketch, Vec2 at, float pixels,
                            Color team);
};
