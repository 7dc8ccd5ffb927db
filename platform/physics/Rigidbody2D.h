#pragma once
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

class PhysicsBody;

// Dynamic bodies move by velocity and touch everything; kinematic ones move by velocity and touch only
// dynamic bodies; static ones stay put and touch only dynamic bodies.
enum class BodyType { Dynamic, Kinematic, Static };

// The physics body of the object it is on; the colliders of that object move with it. Game code moves it with
// movePosition/moveRotation (applied in the next physics step), or by setting the transform (the body follows
// in the next step, in time for that step's contacts; a kinematic one may then sit a rounding error off it).
// After each step the body's pose is written back to the transform (world x, y and rotation; z kept). The
// body exists while the component is enabled on an active object.
class Rigidbody2D : public Component {
  public:
    // Meant for set-up: changing the type of a live body ends and re-begins its contacts.
    void setBodyType(BodyType type);
    BodyType bodyType() const { return type_; }

    // Sets the velocity that brings the body to worldTarget (world units) by the end of the next step, after
    // which it stops. Ignored by static bodies and, for the position, while the position is frozen.
    void movePosition(Vec2 worldTarget);
    // Likewise for the world angle, degrees counter-clockwise.
    void moveRotation(float worldDegrees);

    // A frozen body keeps its position (its velocity is zeroed before each step) but may still turn.
    void setFreezePosition(bool frozen) { freezePosition_ = frozen; }
    bool freezePosition() const { return freezePosition_; }
    void clearConstraints() { setFreezePosition(false); }

    // The body's pose as of the last physics step (the transform's while there is no body).
    Vec2 position() const;
    float rotation() const;  // degrees
    Vec2 velocity() const;   // world units per second; zero while there is no body

    void onEnable() final;
    void onDisable() final;

  private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    BodyType type_ = BodyType::Dynamic;
    bool freezePosition_ = false;
    std::optional<Vec2> targetPosition_;
    std::optional<float> targetRotation_;  // degrees
    PhysicsBody* body_ = nullptr;          // owned by the world
};
