#pragma once
#include <string>

#include "platform/engine/Vec2.h"

class GameObject;
class WidgetKit;

// The tutorial's pointing hand: a cartoon hand with the index finger out, a sleeve cuff at the wrist. Built
// under a parent as a group whose origin is the fingertip, so placing the group points the finger there.
// size is the hand's length from fingertip to cuff in canvas units; tilt turns it about the fingertip
// (degrees, counter-clockwise; 0 points straight up). mirrored draws the other hand, tilted the other way.
class HandArt {
  public:
    static GameObject* build(WidgetKit& kit, GameObject* parent, const std::string& name, float size,
                             float tilt, bool mirrored = false);
};
