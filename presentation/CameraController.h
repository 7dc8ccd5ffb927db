#pragma once
#include "platform/engine/Component.h"

// Puts the camera at its start height.
class CameraController : public Component {
  public:
    // The camera, handed over by the scene's builder.
    void wire(GameObject* cam) { cam_ = cam; }
    // Moves the camera down by 20.6 world units; the controller calls it once during start-up, before it
    // records the position it holds between fights.
    void initPos();

  private:
    GameObject* cam_ = nullptr;
};
