#include "platform/engine/Tween.h"

#include <algorithm>

bool Tween::advanceTo(double localTime) {
    if (killed_ || complete_) return false;
    if (!targetAlive()) {
        killed_ = true;
        return false;
    }
    if (!begun_) {
        begun_ = true;
        begin();
    }
    float t = duration_ <= 0 ? 1.0f : static_cast<float>(std::clamp(localTime / duration_, 0.0, 1.0));
    apply(t >= 1 ? 1.0f : eased(t));
    if (t >= 1) {
        finish();
        return false;
    }
    return true;
}

void Tween::finish() {
    complete_ = true;
    if (onComplete_) {
        auto callback = std::move(onComplete_);
        callback();
    }
}
