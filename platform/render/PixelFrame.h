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

    // A local offset (pixels, y up, turned with the frame) to a target-pixel offset.
    Vec2 toTarget(Vec2 localUp) const {
        float a = rotation * std::numbers::pi_v<float> / 180.0f;
        float c = std::cos(a), s = std::sin(a);
        return {localUp.x * c - localUp.y * s, -(localUp.x * s + localUp.y * c)};
    }
    PixelFrame shifted(Vec2 localUp) const { return {centre + toTarget(localUp), size, rotation}; }
    PixelFrame grown(float pixelsEachSide) const {
        return {centre, {size.x + 2 * pixelsEachSide, size.y + 2 * pixelsEachSide}, rotation};
    }
};
