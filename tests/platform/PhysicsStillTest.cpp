#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

class Toucher : public Component {
  public:
    std::vector<std::string> touched;
    void onTriggerEnter(Collider2D& other) override { touched.push_back(other.gameObject().name()); }
};

// A world that has come to rest (a fighter beside a cell, nothing moving) and then is woken in one way.
class PhysicsStillTest : public ::testing::Test {
  public:
    Engine engine{1, 1080, 1920, true};
    Scene scene{engine, 0};
    GameObject* fighter = nullptr;
    GameObject* cell = nullptr;

    PhysicsStillTest() {
        cell = scene.createObject("cell");
        cell->addComponent<Toucher>();
        cell->addComponent<BoxCollider2D>();
        fighter = scene.createObject("fighter");
        fighter->transform().setPosition({-3, 0, 0});
        fighter->addComponent<Toucher>();
        fighter->addComponent<Rigidbody2D>();
        fighter->addComponent<CircleCollider2D>()->radius = 0.25f;
    }
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine.time().beginFrame(Time::fixedDeltaTime);  // one fixed step per frame
            scene.frame();
        }
    }
    uint64_t box2dSteps() { return scene.physics().box2dStepCount(); }
    static std::vector<std::string>& touched(GameObject* o) { return o->getComponent<Toucher>()->touched; }
};

TEST_F(PhysicsStillTest, BoxTwoDRestsWhileNothingInItMoves) {
    step(3);
    uint64_t resting = box2dSteps();
    step(30);
    EXPECT_EQ(box2dSteps(), resting) << "a still world needs no Box2D step";
    fighter->getComponent<Rigidbody2D>()->setFreezePosition(true);  // a flag alone moves nothing
    step(5);
    EXPECT_EQ(box2dSteps(), resting);
}

// What changes nothing Box2D could see leaves it resting: moves to the pose a body has, and a static
// collider that meets no layer moving and turning over the fighter.
TEST_F(PhysicsStillTest, BoxTwoDRestsThroughWhatChangesNoContact) {
    GameObject* wheel = scene.createObject("wheel");
    wheel->transform().setPosition({5, 0, 0});
    auto* box = wheel->addComponent<BoxCollider2D>();
    box->layerMask = 0;
    step(3);
    uint64_t resting = box2dSteps();
    auto* body = fighter->getComponent<Rigidbody2D>();
    for (int i = 0; i < 20; ++i) {
        body->moveRotation(body->rotation());
        body->movePosition(body->position());
        wheel->transform().setPosition({-3.0f + 0.1f * static_cast<float>(i), 0, 0});
        wheel->transform().rotate(10);
        step();
    }
    EXPECT_EQ(box2dSteps(), resting);
    EXPECT_TRUE(touched(fighter).empty());
    body->moveRotation(body->rotation() + 1);
    step();
    EXPECT_EQ(box2dSteps(), resting + 1) << "a real turn is stepped";
}

struct Wake {
    const char* name;
    std::function<void(PhysicsStillTest&)> act;
};

class PhysicsWakeTest : public PhysicsStillTest, public ::testing::WithParamInterface<Wake> {};

// Whatever wakes the world is stepped at once, and its contact begins in that very step, as it would in a
// world that never rested.
TEST_P(PhysicsWakeTest, ContactBeginsInTheStepThatCausesIt) {
    step(10);
    uint64_t resting = box2dSteps();
    GetParam().act(*this);
    step();
    EXPECT_GT(box2dSteps(), resting);
    EXPECT_EQ(touched(fighter), std::vector<std::string>{"cell"});
    EXPECT_EQ(touched(cell), std::vector<std::string>{"fighter"});
    step(10);
    EXPECT_EQ(touched(fighter).size(), 1u) << "one enter per begin of touching";
}

const Wake wakes[] = {
    {"TransformMoved",
     [](PhysicsStillTest& t) {
         t.fighter->transform().setPosition({0, 0, 0});
     }},
    {"MovePosition",
     [](PhysicsStillTest& t) {
         t.fighter->getComponent<Rigidbody2D>()->movePosition({0, 0});
     }},
    {"StaticCellMoved",
     [](PhysicsStillTest& t) {
         t.cell->transform().setPosition({-3, 0, 0});
     }},
    {"ColliderGrows", [](PhysicsStillTest& t) { t.fighter->getComponent<CircleCollider2D>()->radius = 3; }},
    {"CellMaskOpened",
     [](PhysicsStillTest& t) {
         auto* box = t.cell->getComponent<BoxCollider2D>();
         box->layerMask = 0;
         t.step(2);
         t.cell->transform().setPosition({-3, 0, 0});
         t.step(5);
         box->layerMask = 0xffff;
     }},
    // Moves too small to take the box out of its broad-phase box wait in the body; opening the mask brings
    // the last of them into Box2D.
    {"CellMaskOpenedAfterSmallMoves",
     [](PhysicsStillTest& t) {
         auto* box = t.cell->getComponent<BoxCollider2D>();
         box->layerMask = 0;
         t.cell->transform().setPosition({-2.2f, 0, 0});
         t.step(2);
         for (int i = 1; i <= 40; ++i) {
             t.cell->transform().setPosition({-2.2f - 0.02f * static_cast<float>(i), 0, 0});
             t.cell->transform().rotate(0.5f);
             t.step();
         }
         box->layerMask = 0xffff;
     }},
    {"CellEnabled",
     [](PhysicsStillTest& t) {
         t.cell->setActive(false);
         t.step(5);
         t.cell->transform().setPosition({-3, 0, 0});
         t.cell->setActive(true);
     }},
};

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsWakeTest, ::testing::ValuesIn(wakes),
                         [](const auto& p) { return std::string(p.param.name); });

// A point query sees a collider that meets nothing where its object is now, however its moves reached Box2D.
TEST_F(PhysicsStillTest, APointQueryFindsAMaskedColliderWhereItIsNow) {
    GameObject* wheel = scene.createObject("wheel");
    auto* box = wheel->addComponent<BoxCollider2D>();
    box->size = {0.2f, 0.2f};
    box->layerMask = 0;
    wheel->transform().setPosition({4, 4, 0});
    step(2);
    auto names = [&](Vec2 at) {
        std::vector<std::string> n;
        for (Collider2D* c : scene.physics().overlapPoint(at)) n.push_back(c->gameObject().name());
        return n;
    };
    for (int i = 1; i <= 30; ++i) {
        wheel->transform().setPosition({4 + 0.01f * static_cast<float>(i), 4, 0});
        wheel->transform().rotate(1);
        step();
        Vec2 at{4 + 0.01f * static_cast<float>(i) + 0.09f, 4};
        ASSERT_EQ(names(at), std::vector<std::string>{"wheel"}) << "after move " << i;
    }
    EXPECT_TRUE(names({4.0f - 0.09f, 4}).empty()) << "no longer where it started";
    wheel->transform().setLocalScale({2, 2, 1});  // grown in place
    step();
    EXPECT_EQ(names({4.3f + 0.15f, 4}), std::vector<std::string>{"wheel"});
}

TEST_F(PhysicsStillTest, ASolidShapeOnADynamicBodyKeepsBoxTwoDStepping) {
    // Box2D's position solver may push such a body while it stands, so the world can't rest for it.
    fighter->getComponent<CircleCollider2D>()->isTrigger = false;
    step(3);
    uint64_t before = box2dSteps();
    step(5);
    EXPECT_EQ(box2dSteps(), before + 5);
}

}  // namespace
