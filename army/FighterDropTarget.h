#pragma once
#include "platform/engine/Vec2.h"

class GameObject;

// A place outside the grid where a held fighter may be let go (the sell spot). The drag-and-merge input
// tells it when the player takes hold of a fighter and when the finger lets go; a target that takes the
// fighter at the release has removed it, and the input then neither merges nor returns it.
// Main thread only.
class FighterDropTarget {
  public:
    virtual ~FighterDropTarget() = default;
    // The player took hold of this fighter of theirs.
    virtual void heldUp(GameObject& fighter) = 0;
    // The finger let go of the held fighter at this screen point (bottom-left origin): true when the
    // target took it (and removed it).
    virtual bool takes(GameObject& fighter, Vec2 screen) = 0;
    // The hold is over, whichever way it ended.
    virtual void letGo() = 0;
};
