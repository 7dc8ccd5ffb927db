#pragma once
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

class SpriteRenderer;

// Paints a fighter's (or a projectile's) side colour on its team parts before its first frame: the side is
// known only after the army manager (or the firing fighter) has set it, right after creation. Reads
// FighterBrain::isEnemy, or ProjectileMover::isEnemy on a projectile. The sprites are in the same object
// tree.
class TeamPaint : public Component {
  public:
    std::vector<SpriteRenderer*> sprites;
    std::vector<SpriteRenderer*> outlines;  // their outline takes a deeper shade of the side's colour
    Color ally, enemy;
    bool keepAlpha = true;  // each sprite keeps its own alpha

  protected:
    void start() override;
};
