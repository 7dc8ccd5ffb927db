#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

class Camera;

// A short jolt of the picture when a fighter falls: the view kicks a little towards the fall and zooms in,
// then settles, within 0.15 s and 0.1 world units, no more than a rocket's camera shake moves. Only the
// picture moves (Camera::viewOffset and viewZoom): the camera object, what hangs under it and every
// conversion between screen and world stay put. Lives on the camera's object.
class CameraPunch : public Component {
  public:
    static constexpr float duration = 0.15f;
    static constexpr float reach = 0.1f;  // world units at full strength
    static constexpr float zoom = 0.035f;

    // strength in 0..1; a kick while one plays keeps the stronger.
    void kick(Vec2 towards, float strength);

  protected:
    void update() override;

  private:
    Camera* camera();
    Vec2 direction_{};
    float strength_ = 0, left_ = 0;
};
