#pragma once
#include "platform/physics/Collider2D.h"

// A circle centred on the collider's offset. A non-uniform scale stretches it by its larger axis.
class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;  // local units

    Geometry geometry(Vec2 worldScale) const override;
};
