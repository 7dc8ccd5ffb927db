#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

// A pointing hand tapping its target over and over: the object (the hand's drawing, under the object that
// marks the target) moves from `lift` in to its resting place and back, pressing a little flatter at the
// touch. Runs on game time.
class HandTap : public Component {
  public:
    // The offset at the top of the tap, in the parent's units; set once by the tutorial's builder.
    void liftTo(Vec2 lift) { lift_ = lift; }

  protected:
    void update() override;

  private:
    static constexpr float period = 0.9f;  // seconds per tap
    static constexpr float pressScale = 0.92f;
    Vec2 lift_{18, -30};
};
