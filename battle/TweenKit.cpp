/*
 * Hands scale, rotation, position and slider changes to the tween engine and returns at once,
 * keeping no handle by which to stop them.
 */
#include "battle/TweenKit.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Tweens.h"
#include "platform/widgets/Slider.h"

void TweenKit::appearFromZero(GameObject& obj) {
    Tweens::scale(obj, Vec3::one(), 0.3f);
}

void TweenKit::appearFromZero(GameObject& obj, float x, float y, float z, float time, float waitTimeAtFirst) {
    obj.transform().setLocalScale({0, 0, 0});
    // The first step scales zero to zero, so it only serves as the wait.
    Tweens::sequence(obj.scene())
        ->append(Tweens::scale(obj, {0, 0, 0}, waitTimeAtFirst))
        .append(Tweens::scale(obj, {x, y, z}, time));
}

void TweenKit::leftRight(GameObject& obj) {
    Tweens::sequence(obj.scene())
        ->append(Tweens::rotateZ(obj, 55, 0.4f))
        .append(Tweens::rotateZ(obj, 130, 0.4f));
}

void TweenKit::goForward(GameObject& obj, float time, float far) {
    // The target is fixed at the call: from y 2 with far 3 it is 5, and a negative far moves down.
    Tweens::moveY(obj, obj.transform().position().y + far, time);
}

void TweenKit::goTo(GameObject& obj, float time, Vec3 pos) {
    Tweens::move(obj, pos, time);
}

void TweenKit::fillSlider(Slider& slider, float time) {
    // The lambdas hold the slider by reference, so it must outlive the tween's last step.
    Tweens::value(
        slider, [&slider] { return slider.value(); }, [&slider](float v) { slider.setValue(v); }, 1.0f, time);
}
