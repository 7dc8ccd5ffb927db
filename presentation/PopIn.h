#pragma once
#include "platform/engine/Component.h"

// A panel's pop-in with a small overshoot, played every time its object is enabled.
class PopIn : public Component {
  public:
    float scalex = 1, scaley = 1, scalez = 1;  // the resting scale
    float speed = 0.3f;                        // seconds per half of the pop-in

  protected:
    void onEnable() override;
};
