/*
 * Recomputes the layer's height from its start height at each fixed step, so no error builds up:
 * with fraction 0.5, a camera at height 4 puts the layer 2 above its start.
 */
#include "presentation/Parallax.h"

void Parallax::fixedUpdate() {
    if (!camera_) return;
    Vec3 p = transform().position();
    transform().setPosition({p.x, camera_->transform().position().y * fraction_ + startHeight_, p.z});
}
