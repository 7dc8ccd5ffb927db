#pragma once
#include <optional>
#include <string>

#include "platform/engine/Color.h"
#include "platform/widgets/Widget.h"

// A line (or lines, split at '\n') of text in its rect: aligned left, centred or right, centred vertically;
// shrunk to fit the rect's width when too wide. Lengths are canvas units. Not a raycast target by default,
// so a label never blocks its button.
class Text : public Widget {
  public:
    enum class Align { Left, Center, Right };

    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // Drawn in place of the text while set, as a counter on its way to the figure the text holds; the text
    // itself is what the widget says.
    std::optional<std::string> shown;

    float fontSize = 64;
    Color color = Color::white();
    Align alignment = Align::Center;
    bool bold = true;
    Color outlineColor = Color::hex(0x1d2433);
    float outlineWidth = 5;  // 0 = none
    Color shadowColor{0, 0, 0, 0.35f};
    Vec2 shadowOffset{0, -5};  // (0, 0) = no shadow
    bool shrinkToFit = true;

    void draw(Painter& painter, const WidgetFrame& at) override;

  private:
    std::string text_;
};
