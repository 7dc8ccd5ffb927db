/*
 * Shrinks the object to nothing, then queues two scale tweens of equal length: past the rest scale
 * by 0.1 on each axis, then back to it.
 */
#include "presentation/PopIn.h"

#include "platform/engine/Tweens.h"

void PopIn::onEnable() {
    GameObject& obj = gameObject();
    obj.transform().setLocalScale({0, 0, 0});
    const Vec3 rest = pop_.restScale;
    Tweens::sequence(obj.scene())
        ->append(Tweens::scale(obj, {rest.x + 0.1f, rest.y + 0.1f, rest.z + 0.1f}, pop_.halfSeconds))
        .append(Tweens::scale(obj, rest, pop_.halfSeconds));
}
