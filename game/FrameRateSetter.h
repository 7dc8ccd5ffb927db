#pragma once
#include "platform/engine/Component.h"

// Sets the frame rate the game runs at (60 frames a second) when its object is created.
class FrameRateSetter : public Component {
  public:
    static constexpr int targetFrameRate = 60;
    void awake() override;
};
