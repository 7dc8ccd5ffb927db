/*
 * Lowers the wired camera object by a fixed step; repeated calls add up.
 */
#include "presentation/CameraController.h"

void CameraController::initPos() {
    if (!cam_) return;
    Vec3 p = cam_->transform().position();
    cam_->transform().setPosition({p.x, p.y - 20.6f, p.z});
}
