/*
 * Connects the component to its Box2D body: moves are only stored as targets here, while reads go
 * to the body, or to the transform while body_ is null.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/b2_body.h>

#include "platform/engine/Angles.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

void Rigidbody2D::setBodyType(BodyType type) {
    type_ = type;
    if (body_) body_->setType(type);
}

void Rigidbody2D::movePosition(Vec2 worldTarget) {
    targetPosition_ = worldTarget;
}

void Rigidbody2D::moveRotation(float worldDegrees) {
    targetRotation_ = worldDegrees;
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return transform().position().xy();
    b2Vec2 p = body_->body().GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->body().GetAngle() * radToDeg : transform().rotation();
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return {};
    b2Vec2 v = body_->body().GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::onEnable() {
    scene().physics().addBody(*this);
}

// Targets still pending are dropped along with the body, so a move requested before disabling is
// not carried out after a later enable.
void Rigidbody2D::onDisable() {
    scene().physics().removeBody(*this);
    targetPosition_.reset();
    targetRotation_.reset();
}
