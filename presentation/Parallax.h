#pragma once
#include "platform/engine/Component.h"

// A background layer that follows a fraction of the camera's height.
class Parallax : public Component {
  public:
    float startpos = 0;
    GameObject* cam = nullptr;
    float parallaxEffect = 0;  // 1 moves with the camera, 0 stays put

  protected:
    void start() override { startpos = transform().position().y; }
    void fixedUpdate() override;
};
