#include "platform/widgets/Button.h"

#include "platform/engine/Engine.h"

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
