/*
 * Measures the visible half-width from the camera, adds an offset based on each wall's collider
 * and places the walls on either side. arrangeLeft() and arrangeRight() only use the stored bounds
 * and offsets, so arrange() must have run before they are called alone. A later change of screen
 * size or camera takes effect at the next arrange().
 */
#include "battle/WallBorderManager.h"

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"

namespace {
// A missing wall or collider counts as width 0, which leaves just the fixed margin.
float boxWidth(GameObject* wall) {
    auto* box = wall ? wall->getComponent<BoxCollider2D>() : nullptr;
    return box ? box->size.x : 0;
}
}  // namespace

void WallBorderManager::arrange() {
    if (!camera || !leftBorder || !rightBorder) return;
    // The top-right corner of the screen, taken at the camera's own depth.
    Vec3 corner = camera->screenToWorld(
        {static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight()), 0});
    // Subtracting the camera's position leaves half the view's width and height, wherever the
    // camera stands.
    screenBounds = {corner.x - camera->transform().position().x, corner.y - camera->transform().position().y};
    // Half of this offset is applied. For an unscaled box 1 wide it is 1.2, so the wall's centre
    // lies 0.6 past the edge and its inner face 0.1 outside the view.
    leftColliderOffset = boxWidth(leftBorder) + 0.2f;
    rightColliderOffset = boxWidth(rightBorder) + 0.2f;
    arrangeLeft();
    arrangeRight();
}

void WallBorderManager::arrangeLeft() {
    Vec3 cam = camera->transform().position();
    float z = leftBorder->transform().position().z;
    leftBorder->transform().setPosition({cam.x - screenBounds.x - leftColliderOffset / 2, cam.y, z});
}

void WallBorderManager::arrangeRight() {
    Vec3 cam = camera->transform().position();
    float z = rightBorder->transform().position().z;
    rightBorder->transform().setPosition({cam.x + screenBounds.x + rightColliderOffset / 2, cam.y, z});
}
