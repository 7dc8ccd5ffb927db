#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

// Notes the index of every target its projectile begins touching, in the order the world reports them.
class Hits : public Component {
  public:
    std::vector<int> targets;
    void onTriggerEnter(Collider2D& other) override {
        targets.push_back(std::stoi(other.gameObject().name().substr(1)));
    }
};

struct Disc {
    GameObject* object;
    float radius;
    Vec2 at;
};

// Projectiles (kinematic triggers, kept out of Box2D) against fighters (dynamic) of very different sizes,
// some projectiles far outside the fighters' area: each step the world must report exactly the pairs that
// began touching - the ones an every-pair test finds - and for each projectile in the fighters' order.
TEST(PhysicsSweepTest, ProjectilesFindExactlyTheFightersTheyBeginTouching) {
    Engine engine{1, 1080, 1920, true};
    Scene scene{engine, 0};
    std::mt19937 random(11);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };

    std::vector<Disc> fighters, shots;
    for (int i = 0; i < 40; ++i) {
        Disc d{scene.createObject("f" + std::to_string(i)),
               i % 10 == 0 ? uniform(1, 3) : uniform(0.05f, 0.6f),
               {uniform(-10, 10), uniform(-10, 10)}};
        d.object->transform().setPosition({d.at.x, d.at.y, 0});
        d.object->addComponent<Rigidbody2D>();
        d.object->addComponent<CircleCollider2D>()->radius = d.radius;
        fighters.push_back(d);
    }
    for (int i = 0; i < 300; ++i) {
        Disc d{scene.createObject("s" + std::to_string(i)), uniform(0.05f, 0.5f), {}};
        d.object->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
        d.object->addComponent<CircleCollider2D>()->radius = d.radius;
        d.object->addComponent<Hits>();
        shots.push_back(d);
    }

    // Whether two discs touch, or nullopt when they are too close to the edge to say without Box2D's
    // tolerances.
    auto touching = [](const Disc& a, const Disc& b) -> std::optional<bool> {
        float gap = std::hypot(a.at.x - b.at.x, a.at.y - b.at.y) - a.radius - b.radius;
        if (std::abs(gap) < 1e-3f) return std::nullopt;
        return gap < 0;
    };
    std::vector<std::vector<bool>> before(shots.size(), std::vector<bool>(fighters.size(), false));
    for (int step = 0; step < 40; ++step) {
        for (Disc& s : shots) {
            bool clear;
            do {  // a place no fighter's edge passes through
                s.at = {uniform(-15, 15), uniform(-15, 15)};
                clear = true;
                for (const Disc& f : fighters) clear &= touching(s, f).has_value();
            } while (!clear);
            s.object->transform().setPosition({s.at.x, s.at.y, 0});
            s.object->getComponent<Hits>()->targets.clear();
        }
        engine.time().beginFrame(Time::fixedDeltaTime);
        scene.frame();
        for (size_t i = 0; i < shots.size(); ++i) {
            std::vector<int> expected;
            for (size_t k = 0; k < fighters.size(); ++k) {
                bool now = *touching(shots[i], fighters[k]);
                if (now && !before[i][k]) expected.push_back(static_cast<int>(k));
                before[i][k] = now;
            }
            ASSERT_EQ(shots[i].object->getComponent<Hits>()->targets, expected)
                << "step " << step << ", projectile " << i;
        }
    }
}

}  // namespace
