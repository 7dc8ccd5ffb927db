#include "platform/physics/PhysicsBody.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/engine/Angles.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider2D.h"

namespace {
// Box2D needs a shape with some extent; an object tweened from scale 0 passes through this.
constexpr float minHalfExtent = 0.0005f;

b2BodyType toBox2d(BodyType type) {
    switch (type) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
    }
    return b2_staticBody;
}

b2Vec2 toBox2d(Vec2 v) {
    return {v.x, v.y};
}

void shapeBox(b2PolygonShape& box, const Collider2D::Geometry& g) {
    box.SetAsBox(std::max(g.halfExtents.x, minHalfExtent), std::max(g.halfExtents.y, minHalfExtent),
                 toBox2d(g.center), 0);
}

// Box2D's own rule for categories and masks is the one Collider2D::meets states for layers.
b2Filter filterOf(const Collider2D& collider) {
    assert(collider.layer >= 0 && collider.layer < Collider2D::layerCount && "a collider's layer is 0 to 15");
    b2Filter filter;
    filter.categoryBits = static_cast<uint16_t>(1u << collider.layer);
    filter.maskBits = collider.layerMask;
    return filter;
}

bool sameFilter(const b2Filter& a, const b2Filter& b) {
    return a.categoryBits == b.categoryBits && a.maskBits == b.maskBits && a.groupIndex == b.groupIndex;
}

void shapeCircle(b2CircleShape& circle, const Collider2D::Geometry& g) {
    circle.m_p = toBox2d(g.center);
    circle.m_radius = std::max(g.halfExtents.x, minHalfExtent);
}
}  // namespace

PhysicsBody::PhysicsBody(b2World& world, GameObject& object, BodyType type, Rigidbody2D* rigidbody)
    : object_(object),
      rigidbody_(rigidbody),
      type_(type),
      seen_(readPose(object)),
      seenVersion_(object.transform().version()) {
    b2BodyDef def;
    def.type = toBox2d(type);
    def.position = toBox2d(seen_.position);
    def.angle = seen_.degrees * degToRad;
    def.allowSleep = false;  // Box2D skips the contacts of sleeping bodies
    def.awake = true;
    def.enabled = type != BodyType::Kinematic;  // a free sensor until a solid collider comes
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world.CreateBody(&def);
    bodyPosition_ = seen_.position;
    bodyAngle_ = body_->GetAngle();
    box2dChanged_ = def.enabled;
}

bool PhysicsBody::takeBox2dChange() {
    return std::exchange(box2dChanged_, false);
}

void PhysicsBody::setType(BodyType type) {
    if (type == type_) return;
    type_ = type;
    body_->SetType(toBox2d(type));
    box2dChanged_ = true;
    placeInBox2d();
}

bool PhysicsBody::freeSensor() const {
    return !body_->IsEnabled();
}

bool PhysicsBody::wantsFree() const {
    return type_ == BodyType::Kinematic && !hasSolidFixture();
}

void PhysicsBody::placeInBox2d() {
    bool free = wantsFree();
    if (free == freeSensor()) return;
    body_->SetEnabled(!free);
    box2dChanged_ = true;
    if (!free) return;
    body_->SetLinearVelocity(b2Vec2_zero);  // nothing integrates it any more
    body_->SetAngularVelocity(0);
}

b2Fixture* PhysicsBody::addFixture(Collider2D& collider) {
    Collider2D::Geometry g = collider.geometry(seen_.scale);
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (g.round) {
        shapeCircle(circle, g);
        def.shape = &circle;
    } else {
        shapeBox(box, g);
        def.shape = &box;
    }
    def.density = 1;  // gives dynamic bodies a rotational inertia, so they can turn
    def.friction = 0;
    def.isSensor = collider.isTrigger;
    def.filter = filterOf(collider);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    collider.built_ = g;
    b2Fixture* fixture = body_->CreateFixture(&def);
    box2dChanged_ |= !freeSensor();
    placeInBox2d();
    return fixture;
}

void PhysicsBody::removeFixture(Collider2D& collider) {
    box2dChanged_ |= !freeSensor();
    body_->DestroyFixture(collider.fixture_);
    placeInBox2d();
}

PhysicsBody::Pose PhysicsBody::readPose(const GameObject& object) {
    Transform::Pose world = object.transform().worldPose();
    return {world.position.xy(), world.rotation, world.scale.xy()};
}

void PhysicsBody::pullTransform() {
    unsigned version = object_.transform().version();
    if (version == seenVersion_) {
        refreshShapes();
        return;
    }
    seenVersion_ = version;
    Pose pose = readPose(object_);
    if (pose != seen_) {
        bool moved = pose.position != seen_.position || pose.degrees != seen_.degrees;
        seen_ = pose;
        if (moved) {
            body_->SetTransform(toBox2d(pose.position), pose.degrees * degToRad);
            box2dChanged_ |= movesInBox2d();
            body_->SetAwake(true);
            bodyPosition_ = pose.position;
            bodyAngle_ = body_->GetAngle();
        }
    }
    refreshShapes();
}

// Shapes are rewritten in place rather than recreated, so a collider that grows keeps its contacts instead of
// ending and re-beginning them.
void PhysicsBody::refreshShapes() {
    bool reshaped = false, resensed = false;
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D& collider = *Collider2D::of(f);
        if (f->IsSensor() != collider.isTrigger) {
            f->SetSensor(collider.isTrigger);
            box2dChanged_ = true;
            resensed = true;
        }
        if (b2Filter filter = filterOf(collider); !sameFilter(filter, f->GetFilterData())) {
            f->SetFilterData(filter);  // Box2D re-checks the fixture's contacts and pairs in its next step
            box2dChanged_ |= !freeSensor();
        }
        Collider2D::Geometry g = collider.geometry(seen_.scale);
        if (g == collider.built_) continue;
        assert(g.round == collider.built_.round && "a collider keeps its kind of shape");
        if (g.round)
            shapeCircle(*static_cast<b2CircleShape*>(f->GetShape()), g);
        else
            shapeBox(*static_cast<b2PolygonShape*>(f->GetShape()), g);
        collider.built_ = g;
        reshaped = true;
    }
    // Same pose: only re-fits the fixtures' boxes in the broad phase.
    if (reshaped) {
        body_->SetTransform(body_->GetPosition(), body_->GetAngle());
        box2dChanged_ |= movesInBox2d();
    }
    if (resensed) placeInBox2d();
}

bool PhysicsBody::applyMotion(float dt) {
    // A free sensor is not integrated: settleMotion puts it on its targets.
    if (!rigidbody_ || type_ == BodyType::Static || freeSensor()) return false;
    b2Vec2 v = body_->GetLinearVelocity();
    float w = body_->GetAngularVelocity();
    if (dt > 0 && rigidbody_->targetPosition_)
        v = (1 / dt) * (toBox2d(*rigidbody_->targetPosition_) - body_->GetPosition());
    if (dt > 0 && rigidbody_->targetRotation_)
        w = (*rigidbody_->targetRotation_ * degToRad - body_->GetAngle()) / dt;
    if (rigidbody_->freezePosition_) v.SetZero();
    body_->SetLinearVelocity(v);
    body_->SetAngularVelocity(w);
    return movesAway() || v.x != 0 || v.y != 0 || w != 0 || (type_ == BodyType::Dynamic && hasSolidFixture());
}

// A pending move to the pose the body has already (a fighter that has finished turning to its target
// keeps asking for the angle it has) leaves Box2D as it is.
bool PhysicsBody::movesAway() const {
    const Rigidbody2D& rb = *rigidbody_;
    bool moves =
        rb.targetPosition_ && !rb.freezePosition_ && toBox2d(*rb.targetPosition_) != body_->GetPosition();
    bool turns = rb.targetRotation_ && *rb.targetRotation_ * degToRad != body_->GetAngle();
    return moves || turns;
}

// A static body whose colliders meet no layer can't begin or end a contact, nor push anything: Box2D's step
// would find nothing new in its moves (the reward wheel turning over a still battlefield). It still moves in
// Box2D's broad phase, as every body does.
bool PhysicsBody::movesInBox2d() const {
    if (freeSensor()) return false;
    if (type_ != BodyType::Static) return true;
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
        if (f->GetFilterData().maskBits != 0) return true;
    return false;
}

bool PhysicsBody::hasSolidFixture() const {
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
        if (!f->IsSensor()) return true;
    return false;
}

void PhysicsBody::settleMotion() {
    if (!rigidbody_) return;
    Rigidbody2D& rb = *rigidbody_;
    bool toPosition = rb.targetPosition_ && !rb.freezePosition_ && type_ != BodyType::Static;
    bool toAngle = rb.targetRotation_ && type_ != BodyType::Static;
    // Box2D caps the distance and turn of one step; the target is reached exactly all the same.
    if (toPosition || toAngle) {
        b2Vec2 p = toPosition ? toBox2d(*rb.targetPosition_) : body_->GetPosition();
        float a = toAngle ? *rb.targetRotation_ * degToRad : body_->GetAngle();
        body_->SetTransform(p, a);
        if (toPosition) body_->SetLinearVelocity(b2Vec2_zero);
        if (toAngle) {
            body_->SetAngularVelocity(0);
            settledDegrees_ = rb.targetRotation_;
        }
    }
    rb.targetPosition_.reset();
    rb.targetRotation_.reset();
}

void PhysicsBody::pushTransform() {
    if (!rigidbody_ || type_ == BodyType::Static) return;
    Vec2 p{body_->GetPosition().x, body_->GetPosition().y};
    float a = body_->GetAngle();
    if (p == bodyPosition_ && a == bodyAngle_) {
        settledDegrees_.reset();
        return;
    }
    Transform& t = object_.transform();
    if (p != bodyPosition_) t.setPosition({p.x, p.y, t.position().z});
    if (a != bodyAngle_) t.setRotation(settledDegrees_ ? *settledDegrees_ : a * radToDeg);
    settledDegrees_.reset();
    bodyPosition_ = p;
    bodyAngle_ = a;
    seen_ = readPose(object_);
    seenVersion_ = t.version();
}
