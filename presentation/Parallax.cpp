#include "presentation/Parallax.h"

void Parallax::fixedUpdate() {
    if (!cam) return;
    Vec3 p = transform().position();
    transform().setPosition({p.x, cam->transform().position().y * parallaxEffect + startpos, p.z});
}
