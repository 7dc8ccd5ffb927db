#pragma once
#include "platform/engine/Component.h"

// Spins a decoration at a constant rate about its own z axis.
class Rotator : public Component {
  public:
    float rotationsPerMinute = 100;
    bool left = false;  // true: clockwise

  protected:
    void update() override;
};
