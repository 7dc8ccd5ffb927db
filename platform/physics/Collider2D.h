#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

class PhysicsBody;
class b2Fixture;

// A 2D collision shape. It sits on the Rigidbody2D of its own object, or on a static body of its own when the
// object has none. A trigger (the default) pushes nothing and reports each begin of touching through
// onTriggerEnter on the components of both objects, after the physics step. The shape exists while the
// collider is enabled on an active object; a disabled one touches nothing.
//
// Each collider is on one of 16 collision layers. Two colliders meet only where each one's mask holds the
// other's layer; colliders that don't meet never touch and report nothing. By default a collider is on
// layer 0 and its mask holds every layer.
//
// Fields may be set at any time: the physics step reads size, offset and the object's world scale before
// each step; isTrigger, layer and layerMask too.
class Collider2D : public Component {
  public:
    static constexpr int layerCount = 16;

    bool isTrigger = true;
    Vec2 offset{};                // centre of the shape in the object's local units
    int layer = 0;                // 0 .. layerCount - 1
    uint16_t layerMask = 0xffff;  // bit n: meets layer n

    // True when the two colliders' layers let them touch.
    bool meets(const Collider2D& other) const;

    // An axis-aligned box in world units.
    struct Bounds {
        Vec2 min, max;
        Vec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
        Vec2 size() const { return max - min; }
    };
    // World box enclosing the shape after the object's rotation and scale, from its current transform.
    Bounds bounds() const;

    // The shape in the object's rotated frame, scaled by its world scale: centre and half extents (equal
    // halves for a circle). World units.
    struct Geometry {
        Vec2 center;
        Vec2 halfExtents;
        bool round = false;
        bool operator==(const Geometry&) const = default;
    };
    virtual Geometry geometry(Vec2 worldScale) const = 0;

    // True while the shape is in the physics world.
    bool attached() const { return fixture_ != nullptr; }
    // Counts attachments: a contact recorded for an earlier one is stale.
    uint32_t generation() const { return generation_; }

    void onEnable() final;
    void onDisable() final;

    // Physics module: the collider a fixture was built for.
    static Collider2D* of(b2Fixture* fixture);

  private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    PhysicsBody* body_ = nullptr;  // the body the fixture is on (owned by the world)
    b2Fixture* fixture_ = nullptr;
    Geometry built_{};       // the geometry the fixture has now
    bool ownsBody_ = false;  // the static body of an object without a Rigidbody2D
    bool wanted_ = false;    // between onEnable and onDisable
    uint32_t generation_ = 0;
};
