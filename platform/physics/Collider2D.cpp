/*
 * Computes world bounds, tests layer masks and passes enabling and disabling on to the scene's
 * physics world.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/b2_fixture.h>

#include <cassert>
#include <cmath>

#include "platform/engine/Angles.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsWorld.h"

Collider2D::Bounds Collider2D::bounds() const {
    Transform::Pose world = transform().worldPose();
    Geometry g = geometry(world.scale.xy());
    float angle = world.rotation * degToRad;
    float c = std::cos(angle), s = std::sin(angle);
    Vec2 at = world.position.xy();
    Vec2 center{at.x + g.center.x * c - g.center.y * s, at.y + g.center.x * s + g.center.y * c};
    Vec2 half = g.halfExtents;
    if (!g.round) {
        float ac = std::abs(c), as = std::abs(s);
        // Half extents of the box enclosing the turned one: (2, 1) at 90 degrees becomes (1, 2).
        half = {ac * half.x + as * half.y, as * half.x + ac * half.y};
    }
    return {center - half, center + half};
}

bool Collider2D::meets(const Collider2D& other) const {
    assert(layer >= 0 && layer < layerCount && other.layer >= 0 && other.layer < layerCount);
    // Both sides must agree: one mask lacking the other's layer bit is enough to keep them apart.
    return (layerMask >> other.layer & 1u) != 0 && (other.layerMask >> layer & 1u) != 0;
}

void Collider2D::onEnable() {
    // Outlasts a detach, so the world knows to attach the collider again when its object's body
    // comes or goes.
    wanted_ = true;
    scene().physics().attach(*this);
}

void Collider2D::onDisable() {
    wanted_ = false;
    scene().physics().detach(*this);
}

Collider2D* Collider2D::of(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}
