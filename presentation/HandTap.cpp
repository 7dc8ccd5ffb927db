#include "presentation/HandTap.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"

void HandTap::update() {
    const double phase = std::fmod(engine().time().time(), static_cast<double>(period)) / period;
    // 0 at the top of the tap, 1 at the touch, eased both ways.
    const float touch = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * phase));
    const float away = 1 - touch;
    transform().setLocalPosition({lift_.x * away, lift_.y * away, 0});
    const float squash = 1 - (1 - pressScale) * touch;
    transform().setLocalScale({squash, squash, 1});
}
