#pragma once
#include <cmath>
#include <numbers>

#include "platform/engine/Vec2.h"

// Where a drawing lands on the render target: centre in target pixels (origin top-left, y down, as SDL
// has it), size in pixels as drawn, and a turn in degrees, counter-clockwise as seen on screen.
struct PixelFrame {
    Vec2 centre;
    Vec2 size;
    float rotation = 0;

    // Whether the turn is a whole number of quarter turns, so the drawing's edges run along pixel rows and
    // columns.
    bool axisAligned() const {
        float quarters = rotation / 90;
        return std::abs(quarters - std::round(quarters)) < 1e-4f;
    }
    // A local offset (pixels, y up, turned with the frame) to a target-pixel offset. Exact for quarter
    // turns, so points on one edge of an axis-aligned drawing share their target row or column exactly.
    Vec2 toTarget(Vec2 localUp) const {
        float c, s;
        if (axisAligned()) {
            static constexpr float cosines[4] = {1, 0, -1, 0}, sines[4] = {0, 1, 0, -1};
            int quarter = static_cast<int>(((std::lround(rotation / 90) % 4) + 4) % 4);
            c = cosines[quarter];
            s = sines[quarter];
        } else {
            float a = rotation * std::numbers::pi_v<float> / 180.0f;
            c = std::cos(a);
            s = std::sin(a);
        }
        return {localUp.x * c - localUp.y * s, -(localUp.x * s + localUp.y * c)};
    }
    PixelFrame shifted(Vec2 localUp) const { return {centre + toTarget(localUp), size, rotation}; }
    PixelFrame grown(float pixelsEachSide) const {
        return {centre, {size.x + 2 * pixelsEachSide, size.y + 2 * pixelsEachSide}, rotation};
    }
};
