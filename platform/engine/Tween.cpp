/*
 * Takes a tween from its first advance to its end: a lost target or link kills it, begin runs
 * once, and apply gets eased progress until finish completes it.
 */
#include "platform/engine/Tween.h"
#include "platform/engine/Callback.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace {
// Frame times are floats: a tween of 0.2 s must not need a 13th frame for a rounding error.
constexpr double endSlack = 1e-6;
}  // namespace

Tween& Tween::setLink(GameObject& obj) {
    link_ = obj.weak_from_this();
    linked_ = true;
    return *this;
}

bool Tween::advanceTo(double localTime) {
    if (killed_ || complete_) return false;
    if (!alive()) {
        kill();
        return false;
    }
    if (!begun_) {
        begun_ = true;
        begin();
    }
    // With a duration of zero, ended is true from time zero on, so the division below is skipped.
    bool ended = localTime + endSlack >= duration_;
    float t = ended ? 1.0f : static_cast<float>(std::clamp(localTime / duration_, 0.0, 1.0));
    apply(ended ? 1.0f : eased(t));
    if (ended) {
        finish();
        return false;
    }
    return true;
}

void Tween::finish() {
    complete_ = true;
    if (onComplete_) {
        // Moved out first, so the callback can kill this tween without destroying the function
        // that is running.
        auto callback = std::move(onComplete_);
        onComplete_ = nullptr;
        Callback::run("tween onComplete", "tween", callback);
    }
}
