#pragma once
#include "platform/physics/Collider2D.h"

// A box centred on the collider's offset, turned with the object.
class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};  // local units, scaled by the object's world scale

    Geometry geometry(Vec2 worldScale) const override;
};
