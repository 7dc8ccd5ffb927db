#pragma once

class Scene;

// The 2D physics of one scene (Box2D, gravity 0). PLACEHOLDER until the physics module lands: the scene
// calls step() once per fixed step, after every fixedUpdate.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene) : scene_(scene) {}
    // Syncs bodies moved by game code, steps the world by dt and dispatches trigger-enter callbacks.
    void step(float dt) { (void)dt; }

private:
    Scene& scene_;
};
