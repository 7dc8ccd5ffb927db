#pragma once
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"
#include "platform/engine/Vec3.h"

class Scene;

// An orthographic camera looking down -z at the x/y plane. The visible height is fixed in world units and
// the visible width follows the screen's aspect ratio, unless the screen is too narrow to show
// minVisibleWidth: then the width is that and the height follows. Screen points are pixels from the
// bottom-left corner, y up, on a screen of engine().screenWidth() x screenHeight(). The camera's own rotation
// and scale are not used.
//
// The view kick (an offset and a zoom) moves only the picture, for a jolt felt on screen: the camera object,
// the conversions below and everything hanging under the camera stay where they are.
class Camera : public Component {
  public:
    float orthographicSize = 8;  // half the visible height, world units, where the width allows
    float minVisibleWidth = 0;   // world units; 0: the height always decides
    Color backgroundColor = Color::hex(0x3a7bd5);
    Vec2 viewOffset{};   // world units the picture is shifted by
    float viewZoom = 1;  // > 1 magnifies the picture about the screen centre

    // The first active and enabled camera on an object tagged "MainCamera", or nullptr.
    static Camera* main(Scene& scene);

    float visibleHeight() const;
    float visibleWidth() const;
    float pixelsPerUnit() const;
    // screen.z is the distance from the camera: the world z is the camera's z + screen.z.
    Vec3 screenToWorld(Vec3 screen) const;
    // The returned z is the world point's distance in front of the camera (world z - camera z).
    Vec3 worldToScreen(Vec3 world) const;
    // As worldToScreen, with the view kick applied: where the renderer draws the point.
    Vec3 worldToView(Vec3 world) const;

  private:
    float screenW() const;
    float screenH() const;
};
