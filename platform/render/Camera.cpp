/*
 * Finds the scene's main camera and converts between screen pixels and world units. The
 * conversions all rest on visibleHeight(), from which the width follows by the screen's aspect
 * ratio, so a unit covers equally many pixels on both axes.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

Camera* Camera::main(Scene& scene) {
    for (auto& obj : scene.objects()) {
        if (obj->markedForDestroy() || !obj->compareTag("MainCamera") || !obj->activeInHierarchy()) continue;
        for (auto& c : obj->components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) return cam;
    }
    return nullptr;
}

// A zero-sized screen (a minimised window) would divide by zero; one pixel keeps the sums finite.
float Camera::screenW() const {
    return static_cast<float>(std::max(1, engine().screenWidth()));
}
float Camera::screenH() const {
    return static_cast<float>(std::max(1, engine().screenHeight()));
}

float Camera::visibleHeight() const {
    float byHeight = 2 * orthographicSize;
    float widthAtThatHeight = byHeight * screenW() / screenH();
    // With size 8 on a 1080 x 1920 screen the height is 16 and the width 9. If minVisibleWidth is
    // 10, the height grows to 10 * 1920 / 1080, about 17.8.
    return widthAtThatHeight >= minVisibleWidth ? byHeight : minVisibleWidth * screenH() / screenW();
}

float Camera::visibleWidth() const {
    return visibleHeight() * screenW() / screenH();
}

float Camera::pixelsPerUnit() const {
    return screenH() / visibleHeight();
}

Vec3 Camera::screenToWorld(Vec3 screen) const {
    Vec3 cam = transform().position();
    return {cam.x + (screen.x / screenW() - 0.5f) * visibleWidth(),
            cam.y + (screen.y / screenH() - 0.5f) * visibleHeight(), cam.z + screen.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
    Vec3 cam = transform().position();
    return {((world.x - cam.x) / visibleWidth() + 0.5f) * screenW(),
            ((world.y - cam.y) / visibleHeight() + 0.5f) * screenH(), world.z - cam.z};
}

Vec3 Camera::worldToView(Vec3 world) const {
    Vec3 cam = transform().position();
    float zoom = viewZoom > 0 ? viewZoom : 1;
    // The offset is taken off before zooming, so the point at camera plus offset stays at the
    // screen centre whatever the zoom. A zoom of zero or less counts as 1.
    float x = (world.x - cam.x - viewOffset.x) * zoom, y = (world.y - cam.y - viewOffset.y) * zoom;
    return {(x / visibleWidth() + 0.5f) * screenW(), (y / visibleHeight() + 0.5f) * screenH(),
            world.z - cam.z};
}
