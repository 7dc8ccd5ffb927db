#pragma once
#include <cstddef>
#include <optional>

#include "platform/engine/Vec2.h"
#include "platform/physics/Rigidbody2D.h"

class b2Body;
class b2Fixture;
class b2World;
class Collider2D;
class GameObject;

// Physics-module internal: one b2Body that follows a scene object. It is a Rigidbody2D's body, or the static
// body of a collider on an object without one. Created and destroyed only by PhysicsWorld, which owns it; the
// b2Body is destroyed by the world too (never from a component's destructor).
class PhysicsBody {
  public:
    // The pose of an object as the transform gives it: world x/y, angle in degrees, world scale x/y.
    struct Pose {
        Vec2 position;
        float degrees = 0;
        Vec2 scale;
        bool operator==(const Pose&) const = default;
    };

    PhysicsBody(b2World& world, GameObject& object, BodyType type, Rigidbody2D* rigidbody);
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    b2Body& body() const { return *body_; }
    GameObject& object() const { return object_; }
    Rigidbody2D* rigidbody() const { return rigidbody_; }
    BodyType type() const { return type_; }
    void setType(BodyType type);

    b2Fixture* addFixture(Collider2D& collider);
    void removeFixture(Collider2D& collider);

    // A kinematic body whose colliders are all triggers touches only dynamic bodies and pushes nothing, yet
    // Box2D would make it an island of its own every step, timers and all - which is what costs when a few
    // hundred projectiles fly. Such a body is left out of Box2D's broad phase and solver (a disabled b2Body
    // that only holds its pose and shapes): its moves land in settleMotion, and SensorSweep finds its
    // contacts.
    bool freeSensor() const;

    // A pose or scale changed by game code reaches the body, and shapes follow their colliders.
    void pullTransform();
    // Before a step: the velocities of pending moves, and the position freeze. True when Box2D's step would
    // move this body or push it (a pending move, a velocity, a solid shape on a dynamic body).
    bool applyMotion(float dt);
    // After integrating: a pending move ends exactly on its target and stops there.
    void settleMotion();
    // After the step: a body the step moved writes its pose to the transform (z kept).
    void pushTransform();

    // True once after anything that Box2D's step must see happened to this body: created in Box2D, moved or
    // reshaped by game code, its fixtures or its type changed, taken into Box2D or out of it.
    bool takeBox2dChange();

    size_t index = 0;  // slot in the world's list

  private:
    static Pose readPose(const GameObject& object);
    void refreshShapes();
    bool wantsFree() const;
    bool hasSolidFixture() const;
    bool movesAway() const;
    bool movesInBox2d() const;
    void placeInBox2d();

    b2Body* body_ = nullptr;
    GameObject& object_;
    Rigidbody2D* rigidbody_;
    BodyType type_;
    Pose seen_;                 // the transform's pose when last synced either way
    unsigned seenVersion_ = 0;  // its version then: while unchanged, so is the pose
    Vec2 bodyPosition_;         // the body's pose when last synced, to tell whether the step moved it
    float bodyAngle_ = 0;
    std::optional<float> settledDegrees_;  // a moveRotation target, written back as given rather than rounded
    bool box2dChanged_ = false;
};
