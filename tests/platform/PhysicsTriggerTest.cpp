/*
 * Pins down when trigger colliders report a touch, to whom and how often: one onTriggerEnter for
 * each begin of touching, told to both objects. Recorders on the objects collect names; a typical
 * test places its objects, steps the world, changes something, steps again and compares the lists.
 * Two ways of finding contacts are covered, Box2D's own pairs and the sweep for kinematic trigger
 * bodies carried outside it, and both have to keep the same rules. The later tests change the
 * world from inside handlers or take objects, colliders and whole scenes away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

// Writes down the name of every object its own object's colliders begin touching.
class TouchRecorder : public Component {
  public:
    std::vector<std::string> touched;
    // Optional extra action of a test, run inside the physics callback, where destroying or
    // deactivating objects has to work.
    std::function<void(Collider2D&)> then;
    void onTriggerEnter(Collider2D& other) override {
        // Noted first, so the name is in the list whatever the extra action does to the other
        // object.
        touched.push_back(other.gameObject().name());
        if (then) then(other);
    }
};

// A headless scene in which each step() is one frame holding exactly one fixed step.
class PhysicsTriggerTest : public ::testing::Test {
  protected:
    Engine engine{1, 1080, 1920, true};
    Scene scene{engine, 0};

    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine.time().beginFrame(Time::fixedDeltaTime);
            scene.frame();
        }
    }
    // An object with a recorder and a trigger circle; a body of the given type unless none.
    GameObject* unit(const std::string& name, Vec2 at, std::optional<BodyType> type = BodyType::Dynamic) {
        GameObject* o = scene.createObject(name);
        o->transform().setPosition({at.x, at.y, 0});
        o->addComponent<TouchRecorder>();
        if (type) o->addComponent<Rigidbody2D>()->setBodyType(*type);
        // Two units touch when their centres are less than 0.5 apart; a unit straight beside a
        // cell does so at less than 0.75.
        o->addComponent<CircleCollider2D>()->radius = 0.25f;
        return o;
    }
    // A static trigger box of 1 x 1, as a grid cell.
    GameObject* cell(const std::string& name, Vec2 at) {
        GameObject* o = scene.createObject(name);
        o->transform().setPosition({at.x, at.y, 0});
        o->addComponent<TouchRecorder>();
        o->addComponent<BoxCollider2D>();
        return o;
    }
    static std::vector<std::string>& touched(GameObject* o) {
        return o->getComponent<TouchRecorder>()->touched;
    }
};

TEST_F(PhysicsTriggerTest, DraggedObjectEntersOncePerBeginOfTouching) {
    GameObject* c = cell("cell", {0, 0});
    GameObject* f = unit("fighter", {-3, 0});
    // Far, touching, still touching (twice, moving inside), gone, back again: one enter per begin.
    struct Drag {
        float x;
        size_t enters;
    };
    // Contact lasts while x is within 0.5 + 0.25 = 0.75 of the cell: -0.5 begins it, 0 and 0.2
    // keep it, 3 ends it, 0.1 begins the second, and the repeated 0.1 adds nothing.
    const Drag path[] = {{-3, 0}, {-0.5f, 1}, {0, 1}, {0.2f, 1}, {3, 1}, {0.1f, 2}, {0.1f, 2}};
    for (const Drag& d : path) {
        f->transform().setPosition({d.x, 0, 0});
        step();
        EXPECT_EQ(touched(f).size(), d.enters) << "at x " << d.x;
        EXPECT_EQ(touched(c).size(), d.enters) << "at x " << d.x;
    }
    EXPECT_EQ(touched(f), (std::vector<std::string>{"cell", "cell"}));
    EXPECT_EQ(touched(c), (std::vector<std::string>{"fighter", "fighter"}));
}

TEST_F(PhysicsTriggerTest, MovedThroughTheHierarchyEntersInThatStep) {
    // The fighter hangs 5 above its holder, at (5, 15); the cell is at (5, 5).
    struct Case {
        const char* name;
        std::function<void(GameObject& fighter, GameObject& holder, GameObject& cell)> move;
    };
    // All three moves end at the cell's (5, 5): local zero under the cell, 5 above a holder at (5,
    // 0), or an offset of (0, 5) turned to (0, -5) around (5, 10). In the last two the fighter's
    // own local position is untouched, so the change has to be found through its parent.
    const Case cases[] = {
        {"reparented onto the cell",
         [](GameObject& f, GameObject&, GameObject& c) {
             f.setParent(&c, false);
             f.transform().setLocalPosition({});
         }},
        {"holder moved",
         [](GameObject&, GameObject& h, GameObject&) {
             h.transform().setPosition({5, 0, 0});
         }},
        {"holder turned", [](GameObject&, GameObject& h, GameObject&) { h.transform().setRotation(180); }},
    };
    for (const Case& k : cases) {
        // A scene of its own for each case. step() drives the fixture's scene, hence the frame
        // lambda below.
        Scene fresh(engine, 1);
        GameObject* c = fresh.createObject("cell");
        c->transform().setPosition({5, 5, 0});
        c->addComponent<BoxCollider2D>();
        GameObject* holder = fresh.createObject("holder");
        holder->transform().setPosition({5, 10, 0});
        GameObject* f = fresh.createObject("fighter", holder);
        f->transform().setLocalPosition({0, 5, 0});
        auto* rec = f->addComponent<TouchRecorder>();
        f->addComponent<Rigidbody2D>();
        f->addComponent<CircleCollider2D>()->radius = 0.25f;
        auto frame = [&] {
            engine.time().beginFrame(Time::fixedDeltaTime);
            fresh.frame();
        };

        // Settles the world with the two apart, so the enter can come only from the move.
        frame();
        ASSERT_TRUE(rec->touched.empty()) << k.name;
        k.move(*f, *holder, *c);
        frame();
        EXPECT_EQ(rec->touched, std::vector<std::string>{"cell"}) << k.name;
        frame();
        EXPECT_EQ(rec->touched.size(), 1u) << k.name;
    }
}

TEST_F(PhysicsTriggerTest, WhichBodyTypesTouch) {
    // Box2D makes contacts only where a dynamic body takes part: projectiles (kinematic) never touch cells.
    struct Case {
        std::optional<BodyType> mover, standing;
        bool touch;
    };
    // nullopt leaves the standing object with a bare collider, which touches just as one on a
    // static body does. Who moves doesn't matter: kinematic reaching dynamic touches as dynamic
    // reaching kinematic does.
    const Case cases[] = {
        {BodyType::Dynamic, std::nullopt, true},        {BodyType::Dynamic, BodyType::Static, true},
        {BodyType::Dynamic, BodyType::Kinematic, true}, {BodyType::Dynamic, BodyType::Dynamic, true},
        {BodyType::Kinematic, BodyType::Dynamic, true}, {BodyType::Kinematic, std::nullopt, false},
        {BodyType::Kinematic, BodyType::Static, false}, {BodyType::Kinematic, BodyType::Kinematic, false},
    };
    int row = 0;
    for (const Case& k : cases) {
        // Rows lie 10 apart so that pairs left over from earlier cases stay out of reach. row is
        // raised here, so names and messages count from 1.
        float y = 10.0f * row++;
        GameObject* standing = unit("standing" + std::to_string(row), {0, y}, k.standing);
        GameObject* mover = unit("mover" + std::to_string(row), {-3, y}, k.mover);
        step();
        mover->getComponent<Rigidbody2D>()->movePosition({0, y});
        // One step to arrive and one more to catch a second enter.
        step(2);
        EXPECT_EQ(touched(mover).size(), k.touch ? 1u : 0u) << "row " << row;
        EXPECT_EQ(touched(standing).size(), k.touch ? 1u : 0u) << "row " << row;
    }
}

TEST_F(PhysicsTriggerTest, CollidersTouchOnlyWhereEachMaskHoldsTheOthersLayer) {
    struct Case {
        int moverLayer;
        uint16_t moverMask;
        int standingLayer;
        uint16_t standingMask;
        bool touch;
    };
    // Both directions are needed: layer 3 with mask 1 << 5 meets layer 5 with mask 1 << 3, but not
    // if either mask holds bit 4 instead. Mask 0 meets nothing, and layer 15 uses the top bit of
    // the 16.
    const Case cases[] = {
        {0, 0xffff, 0, 0xffff, true},       {3, 0xffff, 0, 0xffff, true},    {3, 1u << 5, 5, 1u << 3, true},
        {3, 1u << 5, 5, 1u << 4, false},    {3, 1u << 4, 5, 1u << 3, false}, {0, 0xffff, 1, 0, false},
        {15, 1u << 15, 15, 1u << 15, true},
    };
    // Box2D's own pairs (a fighter walking into a cell) and the swept ones (a projectile reaching a fighter).
    const std::optional<BodyType> kinds[][2] = {{BodyType::Dynamic, std::nullopt},
                                                {BodyType::Kinematic, BodyType::Dynamic}};
    int row = 0;
    for (const auto& kind : kinds)
        for (const Case& k : cases) {
            float y = 10.0f * row++;
            GameObject* standing = unit("standing" + std::to_string(row), {0, y}, kind[1]);
            GameObject* mover = unit("mover" + std::to_string(row), {-3, y}, kind[0]);
            // Set before the first step, so no contact is judged by the default masks.
            mover->getComponent<Collider2D>()->layer = k.moverLayer;
            mover->getComponent<Collider2D>()->layerMask = k.moverMask;
            standing->getComponent<Collider2D>()->layer = k.standingLayer;
            standing->getComponent<Collider2D>()->layerMask = k.standingMask;
            // Asks the rule directly first; the steps after it show that the world obeys the same
            // rule.
            EXPECT_EQ(mover->getComponent<Collider2D>()->meets(*standing->getComponent<Collider2D>()),
                      k.touch);
            step();
            mover->getComponent<Rigidbody2D>()->movePosition({0, y});
            step(2);
            EXPECT_EQ(touched(mover).size(), k.touch ? 1u : 0u) << "row " << row;
            EXPECT_EQ(touched(standing).size(), k.touch ? 1u : 0u) << "row " << row;
        }
}

TEST_F(PhysicsTriggerTest, AMaskOpenedWhileOverlappingBeginsTouchingThen) {
    for (bool swept : {false, true}) {
        float y = swept ? 10.0f : 0.0f;
        GameObject* standing = swept ? unit("fighter", {0, y}) : cell("cell", {0, y});
        GameObject* mover = unit("mover", {0, y}, swept ? BodyType::Kinematic : BodyType::Dynamic);
        Collider2D* shut = standing->getComponent<Collider2D>();
        // Only one side is shut; as both masks must agree, that is enough to keep the pair from
        // touching.
        shut->layerMask = 0;
        step(3);
        EXPECT_TRUE(touched(mover).empty()) << "swept " << swept;
        shut->layerMask = 0xffff;
        step();
        EXPECT_EQ(touched(mover).size(), 1u) << "swept " << swept;
        // The step that follows lets the world see the mask shut and end the touching, though
        // nothing has moved.
        shut->layerMask = 0;
        step();
        shut->layerMask = 0xffff;
        step();
        EXPECT_EQ(touched(mover).size(), 2u) << "shut and opened again: a new begin, swept " << swept;
    }
}

TEST_F(PhysicsTriggerTest, EveryEnabledComponentOfBothObjectsHearsOfTheOther) {
    GameObject* c = cell("cell", {0, 0});
    GameObject* f = unit("fighter", {0, 3});
    // The fighter now gets three recorders, unit()'s, this one and a disabled one, to show that
    // each enabled component is told, not just one per object.
    auto* second = f->addComponent<TouchRecorder>();
    auto* muted = f->addComponent<TouchRecorder>();
    muted->setEnabled(false);
    Collider2D* heardByCell = nullptr;
    Collider2D* heardByFighter = nullptr;
    c->getComponent<TouchRecorder>()->then = [&](Collider2D& other) { heardByCell = &other; };
    second->then = [&](Collider2D& other) { heardByFighter = &other; };

    f->transform().setPosition({0, 0, 0});
    step();
    EXPECT_EQ(heardByCell, f->getComponent<Collider2D>());
    EXPECT_EQ(heardByFighter, c->getComponent<Collider2D>());
    EXPECT_EQ(touched(f).size(), 1u);
    EXPECT_EQ(second->touched.size(), 1u);
    EXPECT_TRUE(muted->touched.empty());
}

TEST_F(PhysicsTriggerTest, DisabledOrInactiveCollidersTouchNothingUntilBack) {
    struct Case {
        const char* name;
        std::function<void(GameObject&, bool on)> set;
    };
    const Case cases[] = {
        {"collider disabled", [](GameObject& o, bool on) { o.getComponent<Collider2D>()->setEnabled(on); }},
        {"body disabled", [](GameObject& o, bool on) { o.getComponent<Rigidbody2D>()->setEnabled(on); }},
        {"object inactive", [](GameObject& o, bool on) { o.setActive(on); }},
    };
    int row = 0;
    for (const Case& k : cases) {
        float y = 10.0f * row++;
        GameObject* c = cell("cell", {0, y});
        GameObject* f = unit("fighter", {-3, y});
        // Switched off while apart and moved in only afterwards, so the cell has had no chance to
        // touch it.
        k.set(*f, false);
        f->transform().setPosition({0, y, 0});
        step(2);
        // A body disabled leaves its collider as a static one, and static colliders don't touch cells.
        EXPECT_TRUE(touched(c).empty()) << k.name;
        k.set(*f, true);
        step(2);
        // Nothing moves on return: the overlap that is already there counts as a begin, and the
        // second step must not repeat it.
        EXPECT_EQ(touched(c).size(), 1u) << k.name << ": back while overlapping begins once";
    }
}

TEST_F(PhysicsTriggerTest, ColliderAndBodyWorkAddedInEitherOrder) {
    for (bool bodyFirst : {true, false}) {
        Scene fresh(engine, 1);
        GameObject* c = fresh.createObject("cell");
        c->addComponent<BoxCollider2D>();
        auto* rec = c->addComponent<TouchRecorder>();
        GameObject* f = fresh.createObject("fighter");
        f->transform().setPosition({-3, 0, 0});
        Rigidbody2D* rb = bodyFirst ? f->addComponent<Rigidbody2D>() : nullptr;
        f->addComponent<CircleCollider2D>()->radius = 0.25f;
        if (!bodyFirst) rb = f->addComponent<Rigidbody2D>();
        // The two are the cell's static body and the fighter's own; a static body left over from
        // the collider-first order would make three.
        EXPECT_EQ(fresh.physics().bodyCount(), 2u) << "the collider sits on the body, not on a static one";

        rb->movePosition({0, 0});
        engine.time().beginFrame(Time::fixedDeltaTime);
        fresh.frame();
        EXPECT_EQ(rec->touched, std::vector<std::string>{"fighter"})
            << (bodyFirst ? "body first" : "collider first");
    }
}

TEST_F(PhysicsTriggerTest, ShapeFollowsTheObjectsScaleWithoutReBeginning) {
    // A projectile is scaled right after it is built; a fighter pops in from scale 0.
    GameObject* c = cell("cell", {0, 0});
    GameObject* f = unit("fighter", {1.5f, 0});
    // Scale 0 shrinks the circle to nothing, a shape the world has to put up with for a step.
    f->transform().setLocalScale({0, 0, 1});
    step();
    f->transform().setLocalScale({1, 1, 1});
    step();
    EXPECT_TRUE(touched(c).empty()) << "radius 0.25 at 1.5 from a box of 1";
    // The box edge is 1 away: 0.25 * 5 = 1.25 reaches it, where 0.25 * 1 did not.
    f->transform().setLocalScale({5, 5, 1});
    step();
    EXPECT_EQ(touched(c).size(), 1u);
    f->transform().setLocalScale({6, 6, 1});
    step();
    EXPECT_EQ(touched(c).size(), 1u) << "growing while touching is no new begin";
    // The scale is still 6: 0.1 * 6 = 0.6 falls short of 1, so the touching ends; 0.25 * 5 = 1.25
    // then begins it again.
    f->getComponent<CircleCollider2D>()->radius = 0.1f;
    step();
    f->getComponent<CircleCollider2D>()->radius = 0.25f;
    f->transform().setLocalScale({5, 5, 1});
    step();
    EXPECT_EQ(touched(c).size(), 2u) << "shrunk apart by its radius, grown back";
}

TEST_F(PhysicsTriggerTest, ProjectileTouchingTwoUnitsInOneStepReachesBoth) {
    GameObject* a = unit("a", {0, 0});
    GameObject* b = unit("b", {0.6f, 0});  // apart from a, both within reach of the projectile at 0.3
    GameObject* shot = unit("b_shot", {-5, 0}, BodyType::Kinematic);
    int shotHandled = 0;
    // Each unit destroys the projectile it hears of; the projectile, marked but still there, hears of both.
    for (GameObject* u : {a, b})
        u->getComponent<TouchRecorder>()->then = [&](Collider2D& other) {
            // Both units reach the projectile in one step, so it is destroyed twice before the
            // frame ends and removes it; the second call has to change nothing.
            scene.destroy(&other.gameObject());
        };
    shot->getComponent<TouchRecorder>()->then = [&](Collider2D&) { ++shotHandled; };
    step();
    shot->getComponent<Rigidbody2D>()->movePosition({0.3f, 0});
    step();
    EXPECT_EQ(touched(a), std::vector<std::string>{"b_shot"});
    EXPECT_EQ(touched(b), std::vector<std::string>{"b_shot"});
    EXPECT_EQ(shotHandled, 2);
    EXPECT_EQ(scene.find("b_shot"), nullptr) << "removed at the end of that frame";
}

TEST_F(PhysicsTriggerTest, ProjectileMovedByItsTransformEntersInTheStepItArrives) {
    // Short moves, long ones and turns: the enter comes in the step the projectile arrives, and the transform
    // keeps exactly what game code wrote.
    struct Case {
        const char* name;
        float stepX;
        float turn;  // degrees per step
    };
    const Case cases[] = {
        {"short moves", 0.15f, 0}, {"long moves", 1.7f, 0}, {"short moves while turning", 0.15f, 10}};
    int row = 0;
    for (const Case& k : cases) {
        float y = 10.0f * row++;
        GameObject* target = unit("target" + std::to_string(row), {0, y});
        // The odd start keeps the stops off the edge at 0.5: short moves pass -0.53 and enter at
        // -0.38, while the long ones go -2.03, -0.33, 1.37.
        GameObject* shot = unit("shot" + std::to_string(row), {-2.03f, y}, BodyType::Kinematic);
        step();
        size_t expected = 0;
        for (Vec3 at = shot->transform().position(); at.x < 1;) {
            at.x += k.stepX;
            shot->transform().setPosition(at);
            shot->transform().rotate(k.turn);
            step();
            if (expected == 0 && std::abs(at.x) < 0.5f) expected = 1;  // radii 0.25 each; never on the edge
            EXPECT_EQ(touched(target).size(), expected) << k.name << " at x " << at.x;
            EXPECT_EQ(touched(shot).size(), expected) << k.name << " at x " << at.x;
            // Compared with exactly what was written, while the body below gets a tolerance: its
            // rounding must not leak back into the transform.
            EXPECT_EQ(shot->transform().position(), at) << k.name;
            Vec2 body = shot->getComponent<Rigidbody2D>()->position();
            EXPECT_NEAR(body.x, at.x, 1e-5f) << k.name;
            EXPECT_NEAR(body.y, at.y, 1e-5f) << k.name;
        }
        // Guards the table: a row whose stops all miss the target would otherwise pass without
        // having tested an enter.
        EXPECT_EQ(expected, 1u) << k.name << " passed through the target";
    }
}

TEST_F(PhysicsTriggerTest, ShotChangedIntoAnotherKindOfBodyActsAsThatKind) {
    // Kinematic bodies with trigger colliders only are carried outside Box2D; another type or a solid
    // collider puts them back in, and changing back takes them out again.
    GameObject* c = cell("cell", {0, 0});
    GameObject* shot = unit("shot", {-3, 0}, BodyType::Kinematic);
    auto* rb = shot->getComponent<Rigidbody2D>();
    // Visits a place and leaves 3 to the left again, so that the next visit can be a new begin.
    auto passOver = [&](Vec2 at) {
        rb->movePosition(at);
        step();
        rb->movePosition({at.x - 3, at.y});
        step();
    };
    passOver({0, 0});
    EXPECT_TRUE(touched(c).empty()) << "a kinematic body never touches a static one";
    rb->setBodyType(BodyType::Dynamic);
    passOver({0, 0});
    EXPECT_EQ(touched(c).size(), 1u) << "a dynamic one does";
    rb->setBodyType(BodyType::Kinematic);
    passOver({0, 0});
    EXPECT_EQ(touched(c).size(), 1u) << "kinematic again";

    // A trigger passes through a solid dynamic body; made solid, it shoves the body aside.
    GameObject* f = unit("fighter", {0, 10});
    // Only the fighter is solid so far; a push needs both colliders solid.
    f->getComponent<Collider2D>()->isTrigger = false;
    passOver({0, 10});
    EXPECT_EQ(touched(f).size(), 1u);
    EXPECT_EQ(f->transform().position(), (Vec3{0, 10, 0}));
    shot->getComponent<Collider2D>()->isTrigger = false;
    // The centres come to 0.2 apart where two radii need 0.5. Contacts don't move a kinematic
    // body, so the fighter has to give way, to the right.
    rb->movePosition({-0.2f, 10});
    step(3);
    EXPECT_GT(f->transform().position().x, 0.01f);
}

TEST_F(PhysicsTriggerTest, ProjectileBackInTheWorldBeginsAfresh) {
    struct Case {
        const char* name;
        // Returns the projectile to go on with, which may be a new object.
        std::function<GameObject*(GameObject* shot)> renew;
    };
    const Case cases[] = {
        {"a new one where the fallen one was (it may well get the same memory)",
         [this](GameObject* shot) {
             scene.destroy(shot);
             // This step really removes it. If touching were remembered by address alone, a new
             // projectile in the same memory would count as still touching.
             step();
             return unit("shot", {0.2f, 0}, BodyType::Kinematic);
         }},
        {"its collider off and on between two steps",
         [](GameObject* shot) {
             // At the next step all looks as it did at the last one, so the world has to notice
             // the gap from the switching itself.
             shot->getComponent<Collider2D>()->setEnabled(false);
             shot->getComponent<Collider2D>()->setEnabled(true);
             return shot;
         }},
    };
    GameObject* target = unit("target", {0, 0});
    for (const Case& k : cases) {
        GameObject* shot = unit("shot", {0.2f, 0}, BodyType::Kinematic);
        step();
        size_t before = touched(target).size();
        shot = k.renew(shot);
        step();
        EXPECT_EQ(touched(target).size(), before + 1) << k.name;
        scene.destroy(shot);
        step();
    }
}

TEST_F(PhysicsTriggerTest, HandlerTakingTheOtherOutSkipsItsSide) {
    GameObject* c = cell("cell", {0, 0});
    GameObject* f = unit("fighter", {-3, 0});
    GameObject* g = unit("guard", {3, 0});
    // The cell's handler deactivates whoever touches it: the fighter's own handlers, run later, hear nothing.
    c->getComponent<TouchRecorder>()->then = [](Collider2D& other) { other.gameObject().setActive(false); };
    f->transform().setPosition({0, 0, 0});
    // Both land on the cell and on each other, so three pairs overlap in one step.
    g->transform().setPosition({0, 0, 0});
    step();
    EXPECT_EQ(touched(c).size(), 2u);
    // A sum of 0 also rules out an enter between fighter and guard.
    EXPECT_EQ(touched(f).size() + touched(g).size(), 0u);
    EXPECT_FALSE(f->getComponent<Collider2D>()->attached());
}

TEST_F(PhysicsTriggerTest, DestroyedColliderProducesNoFurtherCallbacks) {
    GameObject* c = cell("cell", {0, 0});
    GameObject* f = unit("fighter", {-3, 0});
    Ref<GameObject> gone = c;
    scene.destroy(c);
    step();
    ASSERT_FALSE(gone);
    // Crosses the cell's old place twice, with a stop out of reach between.
    for (float x : {-0.5f, 0.0f, 3.0f, 0.0f}) {
        f->transform().setPosition({x, 0, 0});
        step();
    }
    EXPECT_TRUE(touched(f).empty());
    EXPECT_EQ(scene.physics().bodyCount(), 1u);
}

TEST_F(PhysicsTriggerTest, SceneDroppedOrUnloadedWithBodiesLeavesNothingBehind) {
    for (bool dropped : {true, false}) {
        // An engine of its own, since the test drops and swaps the engine's scenes.
        Engine e(7, 1080, 1920, true);
        e.scenes().registerScene(0, [](Scene& s) {
            for (int i = 0; i < 20; ++i) {
                GameObject* o = s.createObject("u" + std::to_string(i));
                // Neighbours are 0.1 apart, so their boxes overlap and contacts exist when the
                // scene goes away.
                o->transform().setPosition({0.1f * static_cast<float>(i), 0, 0});
                o->addComponent<BoxCollider2D>();  // collider first: it moves onto the body
                o->addComponent<Rigidbody2D>()->setBodyType(i % 2 ? BodyType::Dynamic : BodyType::Kinematic);
                s.createObject("child", o)->addComponent<CircleCollider2D>();
            }
        });
        e.scenes().registerScene(1, [](Scene&) {});
        e.scenes().loadNow(0);
        for (int i = 0; i < 10; ++i) e.frame(1.0f / 60);
        ASSERT_GE(e.scene()->physics().bodyCount(), 20u) << "every unit's body is in the world";
        // Tells whether the objects themselves are gone, not just the scene that held them.
        Ref<GameObject> first(e.scene()->find("u0"));
        if (dropped)
            e.scenes().drop();  // objects go first, then the world; nothing may touch the other
        else
            e.scenes().loadNow(1);  // unload: every onDisable runs with the world still there
        // A frame has to run in both outcomes, also with no scene loaded.
        e.frame(1.0f / 60);
        EXPECT_FALSE(first) << (dropped ? "dropped" : "unloaded");
        if (dropped)
            EXPECT_EQ(e.scene(), nullptr);
        else
            EXPECT_EQ(e.scene()->physics().bodyCount(), 0u) << "the next scene starts with an empty world";
    }
}

}  // namespace
