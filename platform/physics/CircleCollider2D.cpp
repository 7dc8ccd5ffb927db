/*
 * Scales a circle's radius by the larger absolute axis: radius 0.5 under scale (2, -3) gives 1.5.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

Collider2D::Geometry CircleCollider2D::geometry(Vec2 worldScale) const {
    float r = std::abs(radius) * std::max(std::abs(worldScale.x), std::abs(worldScale.y));
    return {{offset.x * worldScale.x, offset.y * worldScale.y}, {r, r}, true};
}
