#pragma once
#include "platform/engine/Component.h"

// Spins a decoration at a constant rate about its own z axis.
class Rotator : public Component {
  public:
    // How it turns, set once by whoever makes the decoration.
    struct Spin {
        float rotationsPerMinute = 100;
        bool clockwise = false;
    };
    void spin(const Spin& how) { spin_ = how; }
    float rotationsPerMinute() const { return spin_.rotationsPerMinute; }

  protected:
    void update() override;

  private:
    Spin spin_;
};
