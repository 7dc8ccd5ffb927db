/*
 * Each kick starts a countdown from which update recomputes the view offset and zoom, both back at
 * rest when it reaches zero.
 */
#include "presentation/CameraPunch.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

Camera* CameraPunch::camera() {
    return gameObject().getComponent<Camera>();
}

void CameraPunch::kick(Vec2 towards, float strength) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    // What is left counts linearly: a full kick halfway through counts as 0.5, so a new one of 0.4
    // is ignored.
    float remaining = left_ > 0 ? strength_ * (left_ / duration) : 0;
    if (strength < remaining) return;
    float len = std::sqrt(towards.x * towards.x + towards.y * towards.y);
    direction_ = len > 1e-4f ? towards * (1 / len) : Vec2{};
    strength_ = strength;
    left_ = duration;
}

void CameraPunch::update() {
    Camera* cam = camera();
    if (!cam) return;
    left_ = std::max(0.0f, left_ - engine().time().deltaTime());
    float k = strength_ * (left_ / duration) * (left_ / duration);
    cam->viewOffset = direction_ * (reach * k);
    cam->viewZoom = 1 + zoom * k;
}
