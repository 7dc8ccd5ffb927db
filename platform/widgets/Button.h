#pragma once
#include <functional>

#include "platform/widgets/Image.h"

// An image that calls onClick on a completed tap: pressed on it and released on it. While held under the
// finger it looks pressed (the face sinks onto its lip and darkens). Presses reach it through
// Canvas::dispatchPointer, also from its child widgets.
class Button : public Image {
  public:
    Button();

    std::function<void()> onClick;
    bool interactable = true;  // false: still blocks presses, never clicks

    bool held() const { return held_; }
    // Held and under the finger: drawn pressed.
    bool looksPressed() const;
    // How far (canvas units, unscaled) the face and the widgets on it sink while pressed.
    float sink() const { return looksPressed() ? bottomEdge * pressDepth : 0; }
    static constexpr float pressDepth = 0.7f;
    void draw(Painter& painter, const WidgetFrame& at) override;
    void onDisable() override { held_ = false; }

  private:
    friend class Canvas;
    bool held_ = false;
};
