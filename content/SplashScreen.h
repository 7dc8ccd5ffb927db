#pragma once
#include "platform/engine/Component.h"

// The backdrop of the loading bar: stays while the loader's object is shown and goes with it, so the
// controller's start-up (which shows and hides only the loader) controls the whole splash.
class SplashScreen : public Component {
  public:
    GameObject* loader = nullptr;

  protected:
    void update() override;
};
