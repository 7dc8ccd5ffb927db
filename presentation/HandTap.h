#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

// A pointing hand tapping its target over and over: the object (the hand's drawing, under the object that
// marks the target) moves from `lift` in to its resting place and back, pressing a little flatter at the
// touch. Runs on game time.
class HandTap : public Component {
  public:
    float period = 0.9f;  // seconds per tap
    Vec2 lift{18, -30};   // offset at the top of the tap, in the parent's units
    float pressScale = 0.92f;

  protected:
    void update() override;
};
