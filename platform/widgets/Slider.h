#pragma once
#include "platform/engine/Color.h"
#include "platform/widgets/Widget.h"

// A bar that shows a value from 0 to 1 as a fill from its left end: a rounded track with a rounded fill.
// Display only (not a raycast target by default). Lengths are canvas units.
class Slider : public Widget {
  public:
    Slider() { raycastTarget = false; }

    float value() const { return value_; }
    void setValue(float v) { value_ = v < 0 ? 0 : v > 1 ? 1 : v; }

    Color trackColor = Color::hex(0x1d2433, 0.55f);
    Color fillColor = Color::hex(0xffc93c);
    Color outlineColor = Color::white();
    float outlineWidth = 6;  // 0 = none
    float inset = 8;         // gap between track and fill

    void draw(Painter& painter, const WidgetFrame& at) override;

  private:
    float value_ = 0;
};
