#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Vec2.h"

class b2World;
class Collider2D;
class GameObject;
class PhysicsBody;
class Rigidbody2D;
class Scene;
class SensorSweep;
class TriggerListener;

// The 2D physics of one scene (Box2D, gravity 0), owned by the scene. The scene calls step() once per fixed
// step, after every fixedUpdate. Bodies never sleep; instead the world leaves Box2D's step out while nothing
// in it moves, which gives the same contacts.
class PhysicsWorld {
  public:
    explicit PhysicsWorld(Scene& scene);
    // Frees every body without a callback; the components that used them are gone or never look again.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Brings transforms changed by game code into the bodies, applies pending moves, steps the world by dt
    // seconds, writes the moved bodies back to their transforms and then calls onTriggerEnter on the
    // components of both objects of every trigger contact that began in this step: first those Box2D found,
    // then those of kinematic trigger bodies (which Box2D does not carry; see PhysicsBody::freeSensor).
    void step(float dt);

    // Colliders containing the world point, the one drawn on top first (ties: the later-created object
    // first). Uses the transforms as they are now.
    std::vector<Collider2D*> overlapPoint(Vec2 worldPoint);

    // How "on top" an object is drawn (higher = on top), which orders overlapPoint. Set by whoever builds
    // the scene, so that a world picks the same with or without a renderer; unset, every object ranks the
    // same.
    using PickOrder = std::function<int64_t(const GameObject&)>;
    void setPickOrder(PickOrder order) { pickOrder_ = std::move(order); }

    // Component side, from the onEnable/onDisable of Rigidbody2D and Collider2D; not during a step.
    void addBody(Rigidbody2D& rigidbody);
    void removeBody(Rigidbody2D& rigidbody);
    void attach(Collider2D& collider);
    void detach(Collider2D& collider);

    size_t bodyCount() const { return bodies_.size(); }
    // Steps in which Box2D itself was stepped (the others had nothing in it move); for tests.
    uint64_t box2dStepCount() const { return box2dStepCount_; }

  private:
    PhysicsBody& createBody(GameObject& object, Rigidbody2D* rigidbody);
    void destroyBody(PhysicsBody& body);
    // True when nothing that Box2D's step must see has changed since the last step.
    bool pullTransforms();
    void dispatchTriggers();

    Scene& scene_;
    std::unique_ptr<TriggerListener> listener_;  // declared before the world: outlives it
    std::unique_ptr<SensorSweep> sweep_;
    std::unique_ptr<b2World> world_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    PickOrder pickOrder_;
    bool box2dChanged_ = false;  // a body in Box2D was destroyed since the last step
    int stillSteps_ = 0;         // steps in a row in which nothing in Box2D moved
    uint64_t box2dStepCount_ = 0;
};
