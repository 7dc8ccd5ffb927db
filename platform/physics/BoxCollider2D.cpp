/*
 * Scales a box per axis; a negative scale mirrors its offset but keeps the extents non-negative.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

Collider2D::Geometry BoxCollider2D::geometry(Vec2 worldScale) const {
    return {{offset.x * worldScale.x, offset.y * worldScale.y},
            {std::abs(size.x * worldScale.x) / 2, std::abs(size.y * worldScale.y) / 2},
            false};
}
