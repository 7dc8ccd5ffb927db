#pragma once
#include <functional>

#include "platform/widgets/Image.h"

// An image that calls onClick on a completed tap: pressed on it and released on it. While held under the
// finger it looks pressed (the face sinks onto its lip and darkens, and it and what is on it squeeze a
// little), and let go it springs back past its size. Presses reach it through Canvas::dispatchPointer, also
// from its child widgets. Only the drawing squeezes: where it takes presses stays as it is.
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
    // The scale the button and its widgets are drawn at, about the button's centre: 1 at rest.
    float squash() const;
    static constexpr float pressedScale = 0.93f;
    static constexpr float springSeconds = 0.3f;
    void draw(Painter& painter, const WidgetFrame& at) override;
    void onDisable() override { held_ = false; }
    void onAttach() override;  // enters the scene's CanvasIndex as a button

  protected:
    void update() override;

  private:
    friend class Canvas;
    bool held_ = false;
    bool wasPressed_ = false;
    float releasedFor_ = springSeconds;  // real seconds since the finger let go
};
