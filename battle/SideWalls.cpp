/*
 * Places a wall beyond each side edge of the camera's view. arrange() measures the view and the
 * wall widths, and arrangeLeft() and arrangeRight() rely on those numbers, so it has to run before
 * them. It does nothing until wire() has supplied the camera and both walls.
 */
#include "battle/SideWalls.h"

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"

namespace {
float boxWidth(GameObject* wall) {
    auto* box = wall ? wall->getComponent<BoxCollider2D>() : nullptr;
    return box ? box->size.x : 0;
}
}  // namespace

void SideWalls::wire(Camera* camera, GameObject* leftWall, GameObject* rightWall) {
    camera_ = camera;
    leftBorder_ = leftWall;
    rightBorder_ = rightWall;
}

void SideWalls::arrange() {
    if (!camera_ || !leftBorder_ || !rightBorder_) return;
    // The top-right corner of the screen, taken at the camera_'s own depth.
    Vec3 corner = camera_->screenToWorld(
        {static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight()), 0});
    screenBounds_ = {corner.x - camera_->transform().position().x,
                     corner.y - camera_->transform().position().y};
    // Half of this offset is added beyond the edge. A centred, unscaled box 1 wide gives 1.2, so
    // its middle lies 0.6 outside and its inner face 0.1.
    leftColliderOffset_ = boxWidth(leftBorder_) + 0.2f;
    rightColliderOffset_ = boxWidth(rightBorder_) + 0.2f;
    arrangeLeft();
    arrangeRight();
}

void SideWalls::arrangeLeft() {
    Vec3 cam = camera_->transform().position();
    float z = leftBorder_->transform().position().z;
    // With the camera at x 0 and half a width of 5, that wall's centre goes to -5.6.
    leftBorder_->transform().setPosition({cam.x - screenBounds_.x - leftColliderOffset_ / 2, cam.y, z});
}

void SideWalls::arrangeRight() {
    Vec3 cam = camera_->transform().position();
    float z = rightBorder_->transform().position().z;
    rightBorder_->transform().setPosition({cam.x + screenBounds_.x + rightColliderOffset_ / 2, cam.y, z});
}
