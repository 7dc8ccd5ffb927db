#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {
constexpr float halfWidth = 5, halfHeight = 9;  // a portrait battlefield in world units

// Walks its body across the field by movePosition, turning back at the edges, and counts its contacts.
class Walker : public Component {
  public:
    Vec2 velocity;
    int contacts = 0;
    void awake() override { body_ = gameObject().getComponent<Rigidbody2D>(); }
    void fixedUpdate() override {
        Vec2 p = body_->position();
        if (std::abs(p.x) > halfWidth) velocity.x = p.x > 0 ? -std::abs(velocity.x) : std::abs(velocity.x);
        if (std::abs(p.y) > halfHeight) velocity.y = p.y > 0 ? -std::abs(velocity.y) : std::abs(velocity.y);
        body_->movePosition(p + velocity * Time::fixedDeltaTime);
        body_->moveRotation(body_->rotation() + 90 * Time::fixedDeltaTime);
    }
    void onTriggerEnter(Collider2D&) override { ++contacts; }

  private:
    Rigidbody2D* body_ = nullptr;
};

// The rest of a scene: objects whose behaviour does a little work every frame.
class Idler : public Component {
  public:
    float phase = 0;
    void update() override { phase += engine().time().deltaTime(); }
};

// 500 active objects, 200 of them dynamic bodies with trigger circles walking about.
void buildField(Scene& scene) {
    Random random(7);
    for (int i = 0; i < 200; ++i) {
        GameObject* o = scene.createObject("walker" + std::to_string(i));
        o->transform().setPosition(
            {random.range(-halfWidth, halfWidth), random.range(-halfHeight, halfHeight), 0});
        o->addComponent<Rigidbody2D>();
        o->addComponent<CircleCollider2D>()->radius = 0.3f;
        o->addComponent<Walker>()->velocity = {random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f)};
    }
    for (int i = 0; i < 300; ++i) scene.createObject("idle" + std::to_string(i))->addComponent<Idler>();
}

// Flies straight on by moving its transform every frame, as projectiles do, wrapping round the field.
class Flyer : public Component {
  public:
    Vec2 velocity;
    void update() override {
        Vec3 p = transform().position() + Vec3{velocity.x, velocity.y, 0} * engine().time().deltaTime();
        if (std::abs(p.y) > halfHeight) p.y = -p.y;
        transform().setPosition(p);
    }
};

// Counts the projectiles that fly into its object.
class Target : public Component {
  public:
    int hits = 0;
    void onTriggerEnter(Collider2D&) override { ++hits; }
};

// 30 fighters (dynamic, still) and 300 projectiles (kinematic trigger circles at 8 units per second).
void buildVolley(Scene& scene) {
    Random random(7);
    for (int i = 0; i < 30; ++i) {
        GameObject* o = scene.createObject("fighter" + std::to_string(i));
        o->transform().setPosition(
            {random.range(-halfWidth, halfWidth), random.range(-halfHeight, halfHeight), 0});
        o->addComponent<Rigidbody2D>();
        o->addComponent<CircleCollider2D>()->radius = 0.4f;
        o->addComponent<Target>();
    }
    for (int i = 0; i < 300; ++i) {
        GameObject* o = scene.createObject("shot" + std::to_string(i));
        o->transform().setPosition(
            {random.range(-halfWidth, halfWidth), random.range(-halfHeight, halfHeight), 0});
        o->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
        o->addComponent<CircleCollider2D>()->radius = 0.15f;
        o->addComponent<Flyer>()->velocity = {0, i % 2 ? 8.0f : -8.0f};
    }
}

// frameDt 1/60: the real mix (five fixed steps in six frames); 0.02: a fixed step in every frame.
void runFrames(benchmark::State& state, float frameDt) {
    Engine engine(1, 1080, 1920, true);
    engine.scenes().registerScene(0, buildField);
    engine.scenes().loadNow(0);
    auto contacts = [&] {
        int n = 0;
        for (auto& o : engine.scene()->objects())
            if (auto* w = o->getComponent<Walker>()) n += w->contacts;
        return n;
    };
    for (int i = 0; i < 60; ++i) engine.frame(frameDt);  // settle: starts run, contacts begin
    if (contacts() == 0) return state.SkipWithError("the walkers never touched");
    int before = contacts();
    for (auto _ : state) engine.frame(frameDt);
    // A second of frames or more always holds contacts; a trial run of one frame may hold no step at all.
    if (state.iterations() >= 60 && contacts() == before)
        return state.SkipWithError("the walkers never touched while measured");
    state.counters["enters/frame"] =
        benchmark::Counter(contacts() - before, benchmark::Counter::kAvgIterations);
}

void BM_PhysicsFrame(benchmark::State& state) {
    runFrames(state, 1.0f / 60);
}
void BM_PhysicsFrameWithFixedStep(benchmark::State& state) {
    runFrames(state, Time::fixedDeltaTime);
}

// Projectiles moved by their transforms: kept out of Box2D, they cost the world's own sweep against the
// fighters.
void BM_ProjectileFrame(benchmark::State& state) {
    Engine engine(1, 1080, 1920, true);
    engine.scenes().registerScene(0, buildVolley);
    engine.scenes().loadNow(0);
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
    auto hits = [&] {
        int n = 0;
        for (auto& o : engine.scene()->objects())
            if (auto* t = o->getComponent<Target>()) n += t->hits;
        return n;
    };
    if (hits() == 0) return state.SkipWithError("no projectile flew into a fighter");
    int before = hits();
    for (auto _ : state) engine.frame(1.0f / 60);
    if (state.iterations() >= 60 && hits() == before)
        return state.SkipWithError("no projectile flew into a fighter while measured");
    state.counters["hits/frame"] = benchmark::Counter(hits() - before, benchmark::Counter::kAvgIterations);
}
}  // namespace

BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFrameWithFixedStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectileFrame)->Unit(benchmark::kMicrosecond);
