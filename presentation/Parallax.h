#pragma once
#include "platform/engine/Component.h"

// A background layer that follows a fraction of the camera's height.
class Parallax : public Component {
  public:
    // The camera it follows, and how much of its height: 1 moves with the camera, 0 stays put. Set once by
    // the scene's builder.
    void follow(GameObject* camera, float fraction) {
        camera_ = camera;
        fraction_ = fraction;
    }
    // The layer's own height, taken when it starts.
    float startHeight() const { return startHeight_; }

  protected:
    void start() override { startHeight_ = transform().position().y; }
    void fixedUpdate() override;

  private:
    GameObject* camera_ = nullptr;
    float fraction_ = 0;
    float startHeight_ = 0;
};
