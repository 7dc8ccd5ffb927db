#include "presentation/PopIn.h"

#include "platform/engine/Tweens.h"

void PopIn::onEnable() {
    GameObject& obj = gameObject();
    obj.transform().setLocalScale({0, 0, 0});
    Tweens::sequence(obj.scene())
        ->append(Tweens::scale(obj, {scalex + 0.1f, scaley + 0.1f, scalez + 0.1f}, speed))
        .append(Tweens::scale(obj, {scalex, scaley, scalez}, speed));
}
