#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

class Camera;

// Two invisible side walls just beyond the left and right screen edges, on any aspect ratio, so that units
// can't be pushed out of view.
class SideWalls : public Component {
  public:
    // The camera whose screen edges the walls follow, and the two walls; handed over by the scene's builder.
    void wire(Camera* camera, GameObject* leftWall, GameObject* rightWall);
    GameObject* wall(bool left) const { return left ? leftBorder_ : rightBorder_; }

    void arrange();
    void arrangeLeft();
    void arrangeRight();

  protected:
    void start() override { arrange(); }
    void onEnable() override { arrange(); }

  private:
    Camera* camera_ = nullptr;
    GameObject* leftBorder_ = nullptr;
    GameObject* rightBorder_ = nullptr;
    Vec2 screenBounds_{};  // half the visible width and height
    float leftColliderOffset_ = 0;
    float rightColliderOffset_ = 0;
};
