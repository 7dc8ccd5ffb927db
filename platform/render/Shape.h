#pragma once
#include <vector>

#include "platform/engine/Vec2.h"

// What a sprite or an image draws: a white shape tinted by its renderer. Baked shapes (circle, polygons,
// ring, star) fill the unit box and stretch to the drawn size, so a circle drawn into a wide size is an
// ellipse. Rounded boxes and capsules are drawn from slices, so their corners stay round at any size.
struct Shape {
    enum class Kind { Box, RoundedBox, Capsule, Circle, Polygon, Convex, Ring, Star };

    Kind kind = Kind::Box;
    float radius = 0;    // RoundedBox: corner radius in the drawing's units (world or canvas)
    int sides = 0;       // Polygon: sides; Star: points
    float ratio = 0;     // Ring: thickness as a fraction of the outer radius; Star: inner / outer radius
    float rotation = 0;  // Polygon, Star: degrees; 0 puts a corner (a point) straight up
    std::vector<Vec2> points;  // Convex: corners in the unit box (-0.5..0.5), either winding

    static Shape box() { return {}; }
    static Shape roundedBox(float cornerRadius) { return {Kind::RoundedBox, cornerRadius}; }
    static Shape capsule() { return {Kind::Capsule}; }
    static Shape circle() { return {Kind::Circle}; }
    static Shape ellipse() { return circle(); }  // an ellipse is a circle in a non-square size
    static Shape polygon(int sideCount, float degrees = 0) {
        return {Kind::Polygon, 0, sideCount, 0, degrees};
    }
    static Shape convex(std::vector<Vec2> corners) { return {Kind::Convex, 0, 0, 0, 0, std::move(corners)}; }
    static Shape ring(float thickness) { return {Kind::Ring, 0, 0, thickness}; }
    static Shape star(int pointCount, float innerRatio = 0.5f, float degrees = 0) {
        return {Kind::Star, 0, pointCount, innerRatio, degrees};
    }

    // Shapes that come from a baked texture, and the ones drawn from slices of a circle.
    bool baked() const { return kind != Kind::Box && kind != Kind::RoundedBox && kind != Kind::Capsule; }
    bool sliced() const { return kind == Kind::RoundedBox || kind == Kind::Capsule; }
    bool operator==(const Shape& o) const {
        return kind == o.kind && radius == o.radius && sides == o.sides && ratio == o.ratio &&
               rotation == o.rotation && pointsEqual(o);
    }

  private:
    bool pointsEqual(const Shape& o) const {
        if (points.size() != o.points.size()) return false;
        for (size_t i = 0; i < points.size(); ++i)
            if (!(points[i] == o.points[i])) return false;
        return true;
    }
};
