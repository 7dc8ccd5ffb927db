#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Vec2.h"
#include "platform/render/Shape.h"

// Draws a shape into an alpha mask, anti-aliased by supersampling. Pure computation: no SDL, any thread.
class ShapeRaster {
  public:
    // A size x size mask, row 0 at the top, filled where the shape covers the unit box stretched to the
    // mask. samples per axis per pixel (4 gives 16 coverage levels).
    static std::vector<uint8_t> mask(const Shape& shape, int size, int samples = 4);
    // A disc whose alpha falls smoothly from the centre outwards: the source of soft shadows.
    static std::vector<uint8_t> softDisc(int size);
    // Whether the point (in the unit box, y up, centre at 0) is inside the shape.
    static bool contains(const Shape& shape, Vec2 p);
};
