/*
 * Decides which points a shape covers and turns that into bytes of alpha. mask() tests a grid of
 * sample points in each pixel, with polygon and star corners laid out beforehand by
 * regularCorners() and the other kinds passed to contains(). Regular and convex polygons use a
 * same-side test, the star an even-odd one. softDisc() stands apart: its alpha comes straight from
 * the distance to the centre.
 */
#include "platform/render/ShapeRaster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Angles.h"

namespace {
// Positive when p lies to the left of the line from a to b (y up), negative to the right, 0 on it.
float cross(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Inside a convex polygon given in either winding: the point is on the same side of every edge.
bool insideConvex(const std::vector<Vec2>& poly, Vec2 p) {
    if (poly.size() < 3) return false;
    bool anyPositive = false, anyNegative = false;
    for (size_t i = 0; i < poly.size(); ++i) {
        float c = cross(poly[i], poly[(i + 1) % poly.size()], p);
        // A zero sets neither flag, so points on the border count as inside.
        anyPositive |= c > 0;
        anyNegative |= c < 0;
        if (anyPositive && anyNegative) return false;
    }
    return true;
}

// Even-odd rule, for the star, which is not convex.
bool insidePolygon(const std::vector<Vec2>& poly, Vec2 p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vec2 a = poly[i], b = poly[j];
        // The strict comparison on both ends counts a corner shared by two edges once, and it
        // skips level edges, which would otherwise divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Corners run counter-clockwise from the top. With inner > 0 every second one sits on the inner
// radius: count 5 gives 10 corners, 36 degrees apart. With inner 0 it is a plain polygon: count 4
// at 0 degrees is a diamond, at 45 an upright square.
std::vector<Vec2> regularCorners(int count, float outer, float inner, float degrees) {
    std::vector<Vec2> corners;
    int total = inner > 0 ? count * 2 : count;
    for (int i = 0; i < total; ++i) {
        float r = (inner > 0 && i % 2 == 1) ? inner : outer;
        float a = (90.0f + degrees) * degToRad + 2 * std::numbers::pi_v<float> * i / total;
        corners.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return corners;
}
}  // namespace

bool ShapeRaster::contains(const Shape& shape, Vec2 p) {
    float r2 = p.x * p.x + p.y * p.y;
    switch (shape.kind) {
        case Shape::Kind::Box:
        case Shape::Kind::RoundedBox:
        case Shape::Kind::Capsule:
            // A rounded box's radius is in drawing units, which the unit box knows nothing of, so
            // all three kinds answer as the full box.
            return std::abs(p.x) <= 0.5f && std::abs(p.y) <= 0.5f;
        case Shape::Kind::Circle:
            return r2 <= 0.25f;
        case Shape::Kind::Ring: {
            // Ratio 0.2 leaves a hole of radius 0.4; ratio 1 closes it into a full disc.
            float inner = 0.5f * (1 - std::clamp(shape.ratio, 0.0f, 1.0f));
            return r2 <= 0.25f && r2 >= inner * inner;
        }
        case Shape::Kind::Polygon:
            return insideConvex(regularCorners(std::max(shape.sides, 3), 0.5f, 0, shape.rotation), p);
        case Shape::Kind::Convex:
            return insideConvex(shape.points, p);
        case Shape::Kind::Star:
            // The lower clamp keeps the inner radius above 0; at 0 regularCorners() would drop the
            // inner corners and return a plain polygon.
            return insidePolygon(regularCorners(std::max(shape.sides, 2), 0.5f,
                                                0.5f * std::clamp(shape.ratio, 0.05f, 1.0f), shape.rotation),
                                 p);
    }
    return false;
}

std::vector<uint8_t> ShapeRaster::mask(const Shape& shape, int size, int samples) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * size);
    // Polygon corners are built once per mask rather than per sample.
    std::vector<Vec2> corners;
    // These arguments repeat those in contains(); change both together, or the mask and the point
    // test disagree.
    if (shape.kind == Shape::Kind::Polygon)
        corners = regularCorners(std::max(shape.sides, 3), 0.5f, 0, shape.rotation);
    else if (shape.kind == Shape::Kind::Star)
        corners = regularCorners(std::max(shape.sides, 2), 0.5f, 0.5f * std::clamp(shape.ratio, 0.05f, 1.0f),
                                 shape.rotation);
    auto inside = [&](Vec2 p) {
        if (shape.kind == Shape::Kind::Polygon) return insideConvex(corners, p);
        if (shape.kind == Shape::Kind::Star) return insidePolygon(corners, p);
        return contains(shape, p);
    };
    const int total = samples * samples;
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            int hits = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    float x = (col + (sx + 0.5f) / samples) / size - 0.5f;
                    // Rows count downwards while y points up, hence the flip. Samples sit at the
                    // centres of their sub-cells, never on the pixel's border.
                    float y = 0.5f - (row + (sy + 0.5f) / samples) / size;
                    hits += inside({x, y}) ? 1 : 0;
                }
            // Adding half the total rounds to nearest: 8 hits of 16 give (2040 + 8) / 16 = 128,
            // and 16 hits give exactly 255.
            out[static_cast<size_t>(row) * size + col] =
                static_cast<uint8_t>((hits * 255 + total / 2) / total);
        }
    }
    return out;
}

std::vector<uint8_t> ShapeRaster::softDisc(int size) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * size);
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            float x = (col + 0.5f) / size - 0.5f, y = (row + 0.5f) / size - 0.5f;
            float d =
                std::clamp(1 - std::sqrt(x * x + y * y) * 2, 0.0f, 1.0f);  // 1 at the centre, 0 at the rim
            // Smoothstep, flat at both ends, so neither centre nor rim shows a crease: d 0.25
            // gives about 0.16, d 0.5 gives 0.5.
            float a = d * d * (3 - 2 * d);
            out[static_cast<size_t>(row) * size + col] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return out;
}
