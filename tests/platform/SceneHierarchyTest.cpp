/*
 * Checks the object tree and the transforms that hang on it: reparenting with and without keeping
 * world placement, child order, lookup by path, activation through parents and building from
 * templates. The parameterized test runs one sequence over several parent placements, and the
 * single tests build small trees of their own. World values come from the parent chain by scaling,
 * turning and then moving, which the expected numbers follow.
 */
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "EngineTestFixture.h"
#include "platform/engine/Template.h"

namespace {

// Compares the components one by one with an absolute tolerance, as a placement carried through
// rotations need not come back bit for bit.
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

struct Placement {
    Vec3 position;
    float rotation;
    Vec3 scale;
};

// Takes position and rotation through the world setters but scale through the local one. Called
// here on roots, where the two spaces agree; the parent in ReparentTest needs the local setters
// instead.
void place(GameObject* obj, const Placement& p) {
    obj->transform().setPosition(p.position);
    obj->transform().setRotation(p.rotation);
    obj->transform().setLocalScale(p.scale);
}

struct ReparentCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    Placement grandparent, parent;
};
void PrintTo(const ReparentCase& c, std::ostream* os) {
    *os << c.name;
}

class ReparentTest : public EngineTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, WorldPlacementStaysUnderAnyParent) {
    GameObject* grandparent = scene().createObject("grandparent");
    GameObject* parent = scene().createObject("parent", grandparent);
    place(grandparent, GetParam().grandparent);
    parent->transform().setLocalPosition(GetParam().parent.position);
    parent->transform().setLocalRotation(GetParam().parent.rotation);
    parent->transform().setLocalScale(GetParam().parent.scale);

    GameObject* child = scene().createObject("child");
    place(child, {{4, -1, 2}, 25, {1.5f, 1.5f, 1}});
    // Taken while child is still a root: (1, 2) scaled by 1.5 is (1.5, 3), turned by 25 degrees
    // about (0.09, 3.35), moved by (4, -1, 2) about (4.09, 2.35, 2). Reparenting must leave this
    // point where it is.
    Vec3 point = child->transform().transformPoint({1, 2, 0});  // a point fixed to the child

    child->setParent(parent);
    expectNear(child->transform().position(), {4, -1, 2});
    EXPECT_NEAR(child->transform().rotation(), 25, 1e-4);
    expectNear(child->transform().lossyScale(), {1.5f, 1.5f, 1});
    expectNear(child->transform().right(), {std::cos(25 * 0.0174532925f), std::sin(25 * 0.0174532925f), 0});
    // NonUniformScale is the one case that skips this: a turned child under a parent scaled
    // differently in x and y is sheared, which position, rotation and scale of its own cannot
    // undo.
    if (GetParam().parent.scale.x == GetParam().parent.scale.y &&
        GetParam().grandparent.scale.x == GetParam().grandparent.scale.y)
        expectNear(child->transform().transformPoint({1, 2, 0}), point);  // exact only without skew
    expectNear(child->transform().inverseTransformPoint(child->transform().transformPoint({3, -7, 1})),
               {3, -7, 1});

    // Without a parent the local values are the world values, so they have to be the ones the
    // child started with.
    child->setParent(nullptr);
    expectNear(child->transform().localPosition(), {4, -1, 2});
    EXPECT_NEAR(child->transform().localRotation(), 25, 1e-4);
    expectNear(child->transform().localScale(), {1.5f, 1.5f, 1});
}

INSTANTIATE_TEST_SUITE_P(
    Transform, ReparentTest,
    ::testing::Values(
        ReparentCase{"Identity", {{}, 0, {1, 1, 1}}, {{}, 0, {1, 1, 1}}},
        ReparentCase{"Moved", {{3, 5, 0}, 0, {1, 1, 1}}, {{-2, 1, 1}, 0, {1, 1, 1}}},
        ReparentCase{"RotatedAndScaled", {{3, -2, 0}, 30, {2, 2, 1}}, {{1, 1, 0}, 45, {0.5f, 0.5f, 1}}},
        ReparentCase{"TurnedBackwards", {{0, 5, 0}, -135, {3, 3, 1}}, {{0, -1, 0}, 200, {1, 1, 1}}},
        ReparentCase{"NonUniformScale", {{1, 1, 0}, 90, {2, 3, 1}}, {{2, 0, 0}, 10, {1, 0.5f, 1}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EngineTest, ReparentingWithoutKeepingWorldPlacementKeepsLocalValues) {
    GameObject* parent = scene().createObject("parent");
    place(parent, {{10, 0, 0}, 90, {2, 2, 1}});
    GameObject* child = scene().createObject("child");
    place(child, {{1, 0, 0}, 15, {1, 1, 1}});
    child->setParent(parent, false);
    expectNear(child->transform().localPosition(), {1, 0, 0});
    EXPECT_FLOAT_EQ(child->transform().localRotation(), 15);
    // Scaling (1, 0) by 2 gives (2, 0), a quarter turn gives (0, 2), and the parent's position
    // brings it to (10, 2).
    expectNear(child->transform().position(), {10, 2, 0});  // turned by 90 and doubled
    EXPECT_FLOAT_EQ(child->transform().rotation(), 105);
    expectNear(child->transform().lossyScale(), {2, 2, 1});
}

TEST_F(EngineTest, ChildrenKeepTheirOrderAndMoveBetweenParents) {
    GameObject* left = scene().createObject("left");
    GameObject* right = scene().createObject("right");
    GameObject* a = scene().createObject("a", left);
    GameObject* b = scene().createObject("b", left);
    GameObject* c = scene().createObject("c", left);
    EXPECT_EQ(left->children(), (std::vector<GameObject*>{a, b, c}));
    EXPECT_EQ(c->siblingIndex(), 2);

    b->setParent(right);
    EXPECT_EQ(left->children(), (std::vector<GameObject*>{a, c}));
    EXPECT_EQ(right->children(), (std::vector<GameObject*>{b}));
    b->setParent(left);  // back at the end
    EXPECT_EQ(left->children(), (std::vector<GameObject*>{a, c, b}));
    EXPECT_EQ(left->child(1), c);
    // An index past the end gives nullptr; the last valid one here is 2.
    EXPECT_EQ(left->child(3), nullptr);
    EXPECT_EQ(scene().roots(), (std::vector<GameObject*>{left, right}));
}

TEST_F(EngineTest, FindsByNameByPathAndDeep) {
    GameObject* canvas = scene().createObject("canvas");
    GameObject* panel = scene().createObject("panel", canvas);
    GameObject* button = scene().createObject("button", panel);
    GameObject* label = scene().createObject("label", button);
    GameObject* secondPanel = scene().createObject("panel", canvas);
    GameObject* deepLabel = scene().createObject("label", secondPanel);
    GameObject* otherCanvas = scene().createObject("canvas");
    GameObject* onlyInOther = scene().createObject("hud", otherCanvas);

    struct Lookup {
        const GameObject* from;  // nullptr: the scene
        const char* path;
        const GameObject* expected;
    };
    const Lookup lookups[] = {
        {canvas, "panel", panel},          // first child of the name
        {canvas, "panel/button", button},  //
        {canvas, "panel/button/label", label},
        {canvas, "button", nullptr},  // not a direct child
        {canvas, "panel/", nullptr},
        {canvas, "", nullptr},
        {canvas, "missing/button", nullptr},
        {nullptr, "canvas", canvas},  // first root of the name
        {nullptr, "canvas/panel/button", button},
        {nullptr, "canvas/hud", onlyInOther},  // the path decides which root
        {nullptr, "panel", nullptr},           // not a root
        {nullptr, "nothing", nullptr},
    };
    for (const Lookup& l : lookups) {
        GameObject* found = l.from ? l.from->find(l.path) : scene().find(l.path);
        EXPECT_EQ(found, l.expected) << (l.from ? l.from->name() : "scene") << " / " << l.path;
    }
    // label lies deeper than deepLabel, so a search level by level would return the wrong one.
    EXPECT_EQ(canvas->findDeep("label"), label);  // depth first, in child order
    EXPECT_EQ(secondPanel->findDeep("label"), deepLabel);
    EXPECT_EQ(canvas->findDeep("canvas"), nullptr);  // descendants only
    EXPECT_EQ(canvas->findDeep("hud"), nullptr);
}

TEST_F(EngineTest, TransformVersionNeverRepeatsAfterAChange) {
    GameObject* busy = scene().createObject("busy");
    // With versions that merely added up changes along the chain, child would go from 10 under
    // busy to 9 under quiet, and turning quiet would bring 10 back.
    for (int i = 0; i < 10; ++i) busy->transform().setLocalPosition({float(i), 0, 0});
    GameObject* quiet = scene().createObject("quiet");
    for (int i = 0; i < 9; ++i) quiet->transform().setLocalPosition({0, float(i), 0});  // fewer than busy's
    GameObject* child = scene().createObject("child", busy);
    std::vector<unsigned> seen{child->transform().version()};
    // Compares against each version read so far, not just the last, and then adds the new one to
    // the list.
    auto expectNew = [&](const char* what) {
        unsigned v = child->transform().version();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), v), 0) << what;
        seen.push_back(v);
    };
    child->setParent(quiet, false);
    expectNew("moved to a parent with fewer changes");
    quiet->transform().setLocalRotation(10);
    expectNew("parent turned");
    child->transform().setLocalScale({2, 2, 1});
    expectNew("own scale");
    child->setParent(busy, false);
    expectNew("moved back");
    EXPECT_EQ(child->transform().version(), seen.back());  // reading changes nothing
}

TEST_F(EngineTest, ReparentingChangesActivation) {
    recordFrames = false;
    GameObject* off = scene().createObject("off");
    off->setActive(false);
    GameObject* a = recorded("a");
    a->setParent(off);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_TRUE(a->activeSelf());
    a->setParent(nullptr);
    // Moving under an inactive parent disables a, and moving out enables it again without a second
    // awake.
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.onEnable", "a.onDisable", "a.onEnable"}));
}

TEST_F(EngineTest, InstantiateBuildsATemplateAtAWorldPlacement) {
    recordFrames = false;
    Template t{"unit", [this](Scene&) {
                   GameObject* root = recorded("root");
                   recorded("arm", root)->transform().setLocalPosition({1, 0, 0});
                   // Lands in the log before root.awake, which shows that instantiate holds back
                   // the wake calls while the builder makes the tree.
                   log.push_back("built");
                   return root;
               }};
    GameObject* holder = scene().createObject("holder");
    place(holder, {{0, 10, 0}, 90, {1, 1, 1}});
    // Position and rotation are world values even with a holder: unit ends at (5, 5) turned by 90,
    // although holder sits at (0, 10) and is itself turned by 90.
    GameObject* unit = scene().instantiate(t, {5, 5, 0}, 90, holder);
    EXPECT_EQ(
        log, (std::vector<std::string>{"built", "root.awake", "root.onEnable", "arm.awake", "arm.onEnable"}));
    EXPECT_EQ(unit->parent(), holder);
    expectNear(unit->transform().position(), {5, 5, 0});
    EXPECT_NEAR(unit->transform().rotation(), 90, 1e-4);
    // The arm's offset (1, 0) turned by 90 is (0, 1), added to (5, 5).
    expectNear(unit->find("arm")->transform().position(), {5, 6, 0});
}

}  // namespace
