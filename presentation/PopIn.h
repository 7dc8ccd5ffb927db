#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Vec3.h"

// A panel's pop-in with a small overshoot, played every time its object is enabled.
class PopIn : public Component {
  public:
    // How it pops, set once by whoever makes the panel.
    struct Pop {
        Vec3 restScale = Vec3::one();
        float halfSeconds = 0.3f;  // seconds per half of the pop-in
    };
    void pop(const Pop& how) { pop_ = how; }

  protected:
    void onEnable() override;

  private:
    Pop pop_;
};
