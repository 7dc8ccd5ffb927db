#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

class Camera;

// Two invisible side walls just beyond the left and right screen edges, on any aspect ratio, so that units
// can't be pushed out of view.
class WallBorderManager : public Component {
  public:
    Camera* camera = nullptr;
    GameObject* leftBorder = nullptr;
    GameObject* rightBorder = nullptr;
    Vec2 screenBounds{};
    float leftColliderOffset = 0;
    float rightColliderOffset = 0;

    void arrange();
    void arrangeLeft();
    void arrangeRight();

  protected:
    void start() override { arrange(); }
    void onEnable() override { arrange(); }
};
