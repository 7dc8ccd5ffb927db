/*
 * Runs small headless scenes to check how bodies and colliders relate to transforms: moves asked
 * of a body reach its transform in the next fixed step, transform changes reach the body, and
 * bounds and point queries follow the transform hierarchy. Expected values are worked out by hand
 * or by a second, plainer calculation. beginFrame has to come before scene.frame(), as it sets the
 * time which that frame then spends. The last test runs a seeded crowd twice and compares contacts
 * and final poses line by line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

// A headless scene in which each step() is one frame holding exactly one fixed step.
class PhysicsBodyTest : public ::testing::Test {
  protected:
    // The scene is built on the engine, so the engine is declared first and destroyed last.
    Engine engine{1, 1080, 1920, true};
    Scene scene{engine, 0};

    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine.time().beginFrame(Time::fixedDeltaTime);
            scene.frame();
        }
    }
    Rigidbody2D* body(const std::string& name, Vec3 at, BodyType type = BodyType::Dynamic) {
        GameObject* o = scene.createObject(name);
        o->transform().setPosition(at);
        auto* rb = o->addComponent<Rigidbody2D>();
        rb->setBodyType(type);
        o->addComponent<CircleCollider2D>();
        return rb;
    }
};

TEST_F(PhysicsBodyTest, MovePositionArrivesInOneStepAndStops) {
    // Box2D caps a step at 2 units and a quarter turn; the far targets go past both caps.
    struct Case {
        BodyType type;
        Vec2 target;
        float degrees;
    };
    // The second target lies about 7.6 units away with 135 degrees to turn, the third 7.5 units
    // with 200. The negative angle must come back as -200, not wrapped to 160.
    const Case cases[] = {
        {BodyType::Dynamic, {0.3f, -0.2f}, 10},
        {BodyType::Dynamic, {7, -3}, 135},
        {BodyType::Kinematic, {-4.5f, 6}, -200},
    };
    for (const Case& k : cases) {
        Rigidbody2D* rb = body("mover", {0, 0, 5}, k.type);
        rb->movePosition(k.target);
        rb->moveRotation(k.degrees);
        step();
        Vec3 p = rb->transform().position();
        EXPECT_EQ(p, (Vec3{k.target.x, k.target.y, 5})) << "z kept";
        EXPECT_EQ(rb->position(), k.target);
        EXPECT_FLOAT_EQ(rb->transform().rotation(), k.degrees);
        // The speed used to get there must be gone on arrival, or the three further steps would
        // carry the body on.
        EXPECT_EQ(rb->velocity(), (Vec2{0, 0}));
        step(3);
        EXPECT_EQ(rb->transform().position(), p) << "stops at the target";
        EXPECT_FLOAT_EQ(rb->transform().rotation(), k.degrees);
        scene.destroy(&rb->gameObject());
    }
}

TEST_F(PhysicsBodyTest, StaticBodyIgnoresMoves) {
    Rigidbody2D* rb = body("wall", {1, 1, 0}, BodyType::Static);
    rb->movePosition({5, 5});
    rb->moveRotation(90);
    // Two steps, so a move that was merely put off would show as well.
    step(2);
    EXPECT_EQ(rb->transform().position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(rb->transform().rotation(), 0);
}

TEST_F(PhysicsBodyTest, FrozenBodyHoldsStillWhileItTurns) {
    Rigidbody2D* rb = body("gunner", {2, 3, 0});
    rb->setFreezePosition(true);
    // Each round asks for a place and an angle; the freeze drops the place and lets the angle
    // through, from 30 up to 120 degrees.
    for (int i = 1; i <= 4; ++i) {
        rb->movePosition({10, 10});
        rb->moveRotation(30.0f * static_cast<float>(i));
        step();
        EXPECT_EQ(rb->transform().position(), (Vec3{2, 3, 0}));
        EXPECT_FLOAT_EQ(rb->transform().rotation(), 30.0f * static_cast<float>(i));
    }
    // Dragging moves a frozen body all the same.
    rb->transform().setPosition({-1, 0, 0});
    step();
    EXPECT_EQ(rb->position(), (Vec2{-1, 0}));
    rb->clearConstraints();
    EXPECT_FALSE(rb->freezePosition());
    // The same place as was asked for under the freeze; now one step covers the whole way from
    // (-1, 0).
    rb->movePosition({10, 10});
    step();
    EXPECT_EQ(rb->transform().position(), (Vec3{10, 10, 0}));
}

TEST_F(PhysicsBodyTest, ChildBodyWritesItsWorldPoseThroughTheParent) {
    // A fighter stands as the child of its cell; the cell's grid is turned and scaled.
    GameObject* grid = scene.createObject("grid");
    grid->transform().setPosition({10, 0, 3});
    grid->transform().setRotation(90);
    grid->transform().setLocalScale({2, 2, 1});
    GameObject* f = scene.createObject("fighter", grid);
    // Scaled by 2 the offset is (2, 0), turned by 90 degrees (0, 2), which puts the fighter at
    // world (10, 2, 2).
    f->transform().setLocalPosition({1, 0, -1});
    auto* rb = f->addComponent<Rigidbody2D>();
    f->addComponent<BoxCollider2D>();
    EXPECT_NEAR(rb->position().x, 10, 1e-5);
    EXPECT_NEAR(rb->position().y, 2, 1e-5);

    // World (1, 2) is (-9, 2) as seen from the grid; turned back by 90 degrees and halved, that is
    // local (1, 4.5). The local angle becomes 45 - 90 = -45.
    rb->movePosition({1, 2});
    rb->moveRotation(45);
    step();
    Vec3 p = f->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_FLOAT_EQ(f->transform().localPosition().z, -1) << "z kept";
    EXPECT_NEAR(f->transform().rotation(), 45, 1e-4);
    EXPECT_EQ(f->parent(), grid);
    // The grid moves: the body follows before the next step.
    grid->transform().setPosition({20, 0, 3});
    step();
    // The grid went 10 to the right, so the child's world x goes from 1 to 11 while its local
    // place stays.
    EXPECT_NEAR(rb->position().x, p.x + 10, 1e-4);
    EXPECT_NEAR(rb->position().y, p.y, 1e-4);
}

// The reference: the box of the four transformed corners of the shape.
Collider2D::Bounds cornerBox(const GameObject& o, Vec2 size, Vec2 offset) {
    // Starts inside out, so the first corner sets both ends.
    Collider2D::Bounds b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            // The factors -0.5 and 0.5 pick a corner around the offset; scale, turn and parents
            // come in through transformPoint.
            Vec3 w = o.transform().transformPoint({offset.x + sx * size.x, offset.y + sy * size.y, 0});
            b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
            b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
        }
    return b;
}

TEST_F(PhysicsBodyTest, BoxBoundsMatchTheTurnedCornersAtEveryAngle) {
    GameObject* parent = scene.createObject("panel");
    parent->transform().setPosition({-3, 4, 0});
    parent->transform().setRotation(30);
    // Equal on both axes: an uneven parent scale would shear the turned child, and its box would
    // no longer be a rectangle.
    parent->transform().setLocalScale({1.5f, 1.5f, 1});
    GameObject* o = scene.createObject("segment", parent);
    o->transform().setLocalPosition({2, 1, 0});
    o->transform().setLocalScale({2, 3, 1});
    auto* box = o->addComponent<BoxCollider2D>();
    box->size = {2, 1};
    box->offset = {0.5f, -0.25f};
    // 37 angles; at 60 the parent's 30 makes it a right angle, where the box lies along the axes
    // with its sides swapped.
    for (int deg = -180; deg <= 360; deg += 15) {
        o->transform().setLocalRotation(static_cast<float>(deg));
        Collider2D::Bounds got = box->bounds(), want = cornerBox(*o, box->size, box->offset);
        EXPECT_NEAR(got.min.x, want.min.x, 1e-4) << deg;
        EXPECT_NEAR(got.min.y, want.min.y, 1e-4) << deg;
        EXPECT_NEAR(got.max.x, want.max.x, 1e-4) << deg;
        EXPECT_NEAR(got.max.y, want.max.y, 1e-4) << deg;
    }
}

TEST_F(PhysicsBodyTest, BoundsOfAScaledBoxAt45DegreesAndOfACircle) {
    GameObject* o = scene.createObject("segment");
    o->transform().setPosition({1, 2, 0});
    o->transform().setRotation(45);
    o->transform().setLocalScale({2, 3, 1});
    auto* box = o->addComponent<BoxCollider2D>();
    box->size = {2, 1};
    // Half extents 2 and 1.5 turned by 45 degrees: (2 + 1.5) / sqrt(2) on each axis.
    float h = 3.5f / std::sqrt(2.0f);
    Collider2D::Bounds b = box->bounds();
    EXPECT_NEAR(b.center().x, 1, 1e-5);
    EXPECT_NEAR(b.center().y, 2, 1e-5);
    // 2h is about 4.95, against sides of 4 and 3 before the turn.
    EXPECT_NEAR(b.size().x, 2 * h, 1e-5);
    EXPECT_NEAR(b.size().y, 2 * h, 1e-5);

    auto* circle = o->addComponent<CircleCollider2D>();
    circle->radius = 0.5f;
    circle->offset = {1, 0};
    Collider2D::Bounds c = circle->bounds();
    // The offset is scaled (2) and turned; the radius takes the larger scale (3).
    EXPECT_NEAR(c.center().x, 1 + std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(c.center().y, 2 + std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(c.size().x, 3, 1e-5);
    EXPECT_NEAR(c.size().y, 3, 1e-5);
}

TEST_F(PhysicsBodyTest, OverlapPointPutsTheTopmostDrawnFirst) {
    GameObject* cell = scene.createObject("cell");
    cell->addComponent<BoxCollider2D>();
    GameObject* fighter = scene.createObject("fighter", cell);
    fighter->addComponent<Rigidbody2D>();
    fighter->addComponent<CircleCollider2D>()->radius = 0.3f;
    GameObject* other = scene.createObject("other");
    // Spans x from -0.1 to 0.9, so it shares the point (0.1, 0) with the cell and the fighter's
    // circle.
    other->transform().setPosition({0.4f, 0, 0});
    other->addComponent<BoxCollider2D>();
    step();
    auto names = [&](Vec2 at) {
        std::vector<std::string> n;
        for (Collider2D* c : scene.physics().overlapPoint(at)) n.push_back(c->gameObject().name());
        return n;
    };
    using Names = std::vector<std::string>;
    // No draw order: all rank the same, the later-created first.
    EXPECT_EQ(names({0.1f, 0}), (Names{"other", "fighter", "cell"}));
    EXPECT_EQ(names({-0.45f, 0.45f}), (Names{"cell"}));
    EXPECT_EQ(names({5, 5}), Names{});

    // Higher numbers come first. The shot made further down gets 0 from this function, so it is
    // listed after the fighter.
    scene.physics().setPickOrder([](const GameObject& o) -> int64_t {
        if (o.name() == "fighter") return 10;
        return o.name() == "cell" ? 5 : 0;
    });
    EXPECT_EQ(names({0.1f, 0}), (Names{"fighter", "cell", "other"}));

    // The query sees the transforms as they are now, and only colliders in the world.
    fighter->transform().setPosition({-3, 0, 0});
    other->getComponent<Collider2D>()->setEnabled(false);
    EXPECT_EQ(names({0.1f, 0}), (Names{"cell"}));
    EXPECT_EQ(names({-3, 0}), (Names{"fighter"}));

    // Projectiles (kinematic triggers, kept out of Box2D) are found too.
    GameObject* shot = scene.createObject("shot");
    shot->transform().setPosition({-3, 0, 0});
    shot->addComponent<Rigidbody2D>()->setBodyType(BodyType::Kinematic);
    shot->addComponent<CircleCollider2D>()->radius = 0.1f;
    EXPECT_EQ(names({-3, 0}), (Names{"fighter", "shot"}));
}

// Walks by movePosition and turns; logs every begin of touching it hears of.
class Walker : public Component {
  public:
    // In units per second and flipped by the walker itself; it is separate from the velocity of
    // the body.
    Vec2 velocity;
    // Must be set before the first contact, since the handler uses it unchecked. The list belongs
    // to the caller and has to outlive the scene.
    std::vector<std::string>* log = nullptr;
    void fixedUpdate() override {
        auto* rb = gameObject().getComponent<Rigidbody2D>();
        Vec2 p = rb->position();
        if (std::abs(p.x) > 3) velocity.x = -velocity.x;
        if (std::abs(p.y) > 3) velocity.y = -velocity.y;
        rb->movePosition(p + velocity * Time::fixedDeltaTime);
        rb->moveRotation(rb->rotation() + 7);
    }
    void onTriggerEnter(Collider2D& other) override {
        log->push_back(gameObject().name() + ">" + other.gameObject().name());
    }
};

// A seeded crowd run twice gives the same poses and the same contacts in the same order.
TEST(PhysicsDeterminismTest, SameSeedSameRun) {
    // Engine, scene and random source are built anew with the same seeds in each run, so the
    // second run takes nothing over from the first.
    auto run = [](std::vector<std::string>& log) {
        Engine engine(3, 1080, 1920, true);
        Scene scene(engine, 0);
        Random random(11);
        for (int i = 0; i < 40; ++i) {
            GameObject* o = scene.createObject("w" + std::to_string(i));
            // Braced values are evaluated left to right, so x takes the first draw and y the
            // second with every compiler.
            o->transform().setPosition({random.range(-3.0f, 3.0f), random.range(-3.0f, 3.0f), 0});
            o->addComponent<Rigidbody2D>();
            o->addComponent<CircleCollider2D>()->radius = 0.2f;
            auto* w = o->addComponent<Walker>();
            w->velocity = {random.range(-4.0f, 4.0f), random.range(-4.0f, 4.0f)};
            w->log = &log;
        }
        for (int i = 0; i < 200; ++i) {
            engine.time().beginFrame(1.0f / 60);
            scene.frame();
        }
        for (auto& o : scene.objects()) {
            Vec3 p = o->transform().position();
            // to_string keeps six decimals, so differences smaller than that go unseen.
            log.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                          std::to_string(o->transform().rotation()));
        }
    };
    std::vector<std::string> first, second;
    run(first);
    run(second);
    // 40 lines are the final poses, so more than 20 others must be contacts. A meeting writes two
    // lines, one by each walker.
    EXPECT_GT(first.size(), 40u + 20u) << "the crowd meets";
    EXPECT_EQ(first, second);
}

}  // namespace
