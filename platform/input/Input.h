#pragma once
#include "platform/engine/Vec2.h"

// The primary pointer: the left mouse button or the first touch. Positions are screen pixels with the origin
// at the bottom-left corner and y up, the convention of the camera's conversions.
class Input {
  public:
    bool held() const { return down_; }
    bool pressedThisFrame() const { return down_ && !wasDown_; }
    bool releasedThisFrame() const { return !down_ && wasDown_; }
    Vec2 position() const { return position_; }
    // The current press began on a widget that takes presses; the battlefield should ignore it.
    bool pressStartedOnUI() const { return overUI_; }

    // Backend side: the raw pointer state of this frame, with y measured from the top of the screen.
    void setPointer(bool down, Vec2 topLeftPixels, int screenHeight) {
        rawDown_ = down;
        rawPixel_ = topLeftPixels;
        position_ = {topLeftPixels.x, static_cast<float>(screenHeight) - topLeftPixels.y};
    }
    // What the backend set last, as it gave it: a recorder writes these down to feed them again.
    bool rawHeld() const { return rawDown_; }
    Vec2 rawPixel() const { return rawPixel_; }
    // Called once at the start of each frame, after setPointer.
    void beginFrame() {
        wasDown_ = down_;
        down_ = rawDown_;
        if (pressedThisFrame()) overUI_ = false;
    }
    // UI side: the press of this frame landed on a widget.
    void markPressOnUI() { overUI_ = true; }

  private:
    bool rawDown_ = false, down_ = false, wasDown_ = false, overUI_ = false;
    Vec2 position_{};
    Vec2 rawPixel_{};
};
