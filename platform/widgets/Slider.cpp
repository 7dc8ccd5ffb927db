/*
 * Draws the bar as an optional outline, a track and a fill whose width is the value's share of the
 * inset track. A value of 0, or an inset that uses up the track, leaves no fill.
 */
#include "platform/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Painter.h"

void Slider::draw(Painter& painter, const WidgetFrame& at) {
    const float unit = at.unitPixels();
    PixelFrame track = at.frame;
    float radius = std::min(std::abs(track.size.x), std::abs(track.size.y)) / 2;
    if (outlineWidth > 0)
        painter.roundedBox(track.grown(outlineWidth * unit), radius + outlineWidth * unit,
                           Paint::solid(outlineColor));
    painter.roundedBox(track, radius, Paint::solid(trackColor));
    if (value_ <= 0) return;
    PixelFrame inner = track.grown(-inset * unit);
    if (inner.size.x <= 0 || inner.size.y <= 0) return;
    float full = inner.size.x;
    PixelFrame fill = inner;
    fill.size.x = full * value_;
    // Keeps the left end in place: a quarter of 200 pixels is 50 wide and moves 75 to the left.
    fill = fill.shifted({(fill.size.x - full) / 2, 0});
    // At low values the width is the shorter side and limits the radius.
    float fillRadius = std::min(fill.size.x, fill.size.y) / 2;
    painter.roundedBox(fill, fillRadius,
                       Paint{fillColor, Color{std::min(1.0f, fillColor.r * 1.12f + 0.08f),
                                              std::min(1.0f, fillColor.g * 1.12f + 0.08f),
                                              std::min(1.0f, fillColor.b * 1.12f + 0.08f), fillColor.a}});
}
