/*
 * Draws a button's press feedback from held_, which Canvas sets and clears. draw() and squash()
 * ask looksPressed() afresh, while update() compares it with the last frame to time the spring
 * after a release.
 */
#include "platform/widgets/Button.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/widgets/CanvasIndex.h"

Button::Button() {
    setCornerRadius(36);
    bottomEdge = 14;
    shadowSoftness = 18;
    color = Color::hex(0x4cc35a);
}

bool Button::looksPressed() const {
    const Input& input = engine().input();
    return held_ && input.held() && containsScreenPoint(input.position());
}

void Button::draw(Painter& painter, const WidgetFrame& at) {
    bool pressed = looksPressed();
    drawBody(painter, at, pressed ? pressDepth : 0, pressed ? 0.88f : (interactable ? 1 : 0.8f));
}

void Button::update() {
    bool pressed = looksPressed();
    // The spring also starts when the finger slides off while still holding.
    if (wasPressed_ && !pressed)
        releasedFor_ = 0;
    else if (releasedFor_ < springSeconds)
        releasedFor_ += engine().time().unscaledDeltaTime();
    wasPressed_ = pressed;
}

float Button::squash() const {
    if (looksPressed()) return pressedScale;
    if (releasedFor_ >= springSeconds) return 1;
    // From the squeezed size up past 1 and back, settling at the end of the spring.
    float t = releasedFor_ / springSeconds;
    // With pressedScale 0.93 this gives 0.93 at t = 0, about 1.047 at t = 1/3, about 0.977 at t =
    // 2/3 and 1 at t = 1.
    return 1 - (1 - pressedScale) * std::cos(3 * std::numbers::pi_v<float> * t) * (1 - t);
}

void Button::onAttach() {
    CanvasIndex::of(scene()).add(*this, this);
    indexed_ = true;
}
