/*
 * Lowers the camera object by 20.6 units, again on every call.
 */
#include "presentation/CamController.h"

void CamController::initPos() {
    if (!cam) return;
    Vec3 p = cam->transform().position();
    cam->transform().setPosition({p.x, p.y - 20.6f, p.z});
}
