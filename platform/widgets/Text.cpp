#include "platform/widgets/Text.h"

#include <cmath>

#include "platform/render/Painter.h"

void Text::draw(Painter& painter, const WidgetFrame& at) {
    const float cp = at.canvasPixels;
    Painter::TextLook look;
    look.text = shown ? *shown : text_;
    look.pixelSize = fontSize * cp;
    look.bold = bold;
    look.color = color;
    look.outlineColor = outlineColor;
    look.outlinePixels = outlineWidth * cp;
    look.align = alignment == Align::Left ? -1 : alignment == Align::Right ? 1 : 0;
    look.shadowColor = shadowColor;
    look.shadowOffset = shadowOffset * cp;
    look.shrinkToFit = shrinkToFit;
    // The box is the unscaled rect: the text is rendered at its own size and the drawing stretches it.
    PixelFrame box = at.frame;
    box.size = {size.x * cp, size.y * cp};
    painter.text(look, box, at.scale);
}
