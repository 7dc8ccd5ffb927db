#pragma once
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vec3.h"

class Scene;

// An orthographic camera looking down -z at the x/y plane. The visible height is fixed in world units; the
// visible width follows the screen's aspect ratio. Screen points are pixels from the bottom-left corner, y
// up, on a screen of engine().screenWidth() x screenHeight(). The camera's own rotation and scale are not
// used.
class Camera : public Component {
  public:
    float orthographicSize = 8;  // half the visible height, world units
    Color backgroundColor = Color::hex(0x3a7bd5);

    // The first active and enabled camera on an object tagged "MainCamera", or nullptr.
    static Camera* main(Scene& scene);

    float visibleHeight() const { return 2 * orthographicSize; }
    float visibleWidth() const;
    float pixelsPerUnit() const;
    // screen.z is the distance from the camera: the world z is the camera's z + screen.z.
    Vec3 screenToWorld(Vec3 screen) const;
    // The returned z is the world point's distance in front of the camera (world z - camera z).
    Vec3 worldToScreen(Vec3 world) const;

  private:
    float screenW() const;
    float screenH() const;
};
