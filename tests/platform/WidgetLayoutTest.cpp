/*
 * Pins down where an anchored widget lands in screen pixels, for several screen shapes and under
 * scaled or rotated parents. The layout tests build an engine, a scene and a canvas, then compare
 * the widget's rectangle with one worked out by hand. No frame is run, so the rectangle must
 * follow from the current transforms whenever it is asked for. The canvas scale behind those
 * numbers has its own test at the end.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"

namespace {

// anchor runs from -1 to 1 on each axis, with 0 as the centre. position and size are in canvas
// units, while expected already includes the canvas scale.
struct LayoutCase {
    const char* what;
    int screenW, screenH;
    Vec2 anchor, position, size;
    ScreenRect expected;  // screen pixels, bottom-left origin
};

class WidgetLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The expected centre is the anchor point plus position * scale, and the rectangle starts half a
// scaled size before it. For "top centre, half", x = 270 - 50 = 220 and y = 960 - 50 - 25 = 885.
TEST_P(WidgetLayoutTest, AnchoredWidgetLandsOnItsScreenRect) {
    const LayoutCase& c = GetParam();
    Engine engine{1, c.screenW, c.screenH, true};
    Scene scene{engine, 0};
    GameObject* canvas = scene.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* o = scene.createObject("w", canvas);
    o->transform().setLocalPosition({c.position.x, c.position.y, 0});
    auto* w = o->addComponent<Image>();
    w->anchor = c.anchor;
    w->size = c.size;
    ScreenRect r = w->screenRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3);
    // The hit test must agree with the rectangle: the centre is inside, one pixel past the left
    // edge is not.
    EXPECT_TRUE(w->containsScreenPoint(r.centre()));
    EXPECT_FALSE(w->containsScreenPoint({r.x - 1, r.centre().y}));
}

// 1080 x 1920 is the reference (scale 1); 1200 x 1920 is wider (scale 1, canvas 1200 wide); 540 x 960 is
// half.
INSTANTIATE_TEST_SUITE_P(
    Screens, WidgetLayoutTest,
    ::testing::Values(
        LayoutCase{"top centre, reference", 1080, 1920, {0, 1}, {0, -100}, {200, 100}, {440, 1770, 200, 100}},
        LayoutCase{"centre, reference", 1080, 1920, {0, 0}, {0, 0}, {1080, 1920}, {0, 0, 1080, 1920}},
        LayoutCase{"top centre, wide", 1200, 1920, {0, 1}, {0, -100}, {200, 100}, {500, 1770, 200, 100}},
        LayoutCase{"bottom right, wide", 1200, 1920, {1, -1}, {-150, 100}, {100, 100}, {1000, 50, 100, 100}},
        LayoutCase{"top centre, half", 540, 960, {0, 1}, {0, -100}, {200, 100}, {220, 885, 100, 50}},
        LayoutCase{"bottom left, half", 540, 960, {-1, -1}, {60, 60}, {120, 120}, {0, 0, 60, 60}},
        LayoutCase{"top left, tall", 1080, 2400, {-1, 1}, {50, -50}, {100, 100}, {0, 2300, 100, 100}}),
    [](const auto& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "top left,
        // tall" becomes "top_left__tall".
        std::string name = param.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(WidgetNestingTest, ParentScaleMovesAndScalesItsChildren) {
    Engine engine{1, 1080, 1920, true};
    Scene scene{engine, 0};
    GameObject* canvas = scene.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* panel = scene.createObject("panel", canvas);
    auto* p = panel->addComponent<Image>();
    p->size = {600, 400};
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    GameObject* group = scene.createObject("group", panel);  // a plain object passes the panel's rect on
    GameObject* corner = scene.createObject("corner", group);
    auto* c = corner->addComponent<Image>();
    c->anchor = {1, 1};
    c->size = {100, 100};
    // At half scale the panel reaches 150 right and 100 up from its centre (540, 960). The corner
    // widget is centred on that point and its 100 units shrink to 50, hence the - 25.
    ScreenRect r = c->screenRect();
    EXPECT_NEAR(r.x, 540 + 150 - 25, 1e-3);
    EXPECT_NEAR(r.y, 960 + 100 - 25, 1e-3);
    EXPECT_NEAR(r.width, 50, 1e-3);
    EXPECT_NEAR(r.height, 50, 1e-3);
    // A quarter turn of the panel swings the corner round its centre.
    panel->transform().setLocalRotation(90);
    // The offset (150, 100) turns counterclockwise into (-100, 150).
    r = c->screenRect();
    EXPECT_NEAR(r.centre().x, 540 - 100, 1e-2);
    EXPECT_NEAR(r.centre().y, 960 + 150, 1e-2);
}

// The smaller of width / 1080 and height / 1920 wins, so the reference area fits on both axes:
// 1920 x 1080 gives 0.5625, not 1.78.
TEST(CanvasScaleTest, FitsTheReferenceResolutionIntoTheScreen) {
    EXPECT_FLOAT_EQ(Canvas::scaleFor(1080, 1920), 1);
    EXPECT_FLOAT_EQ(Canvas::scaleFor(540, 960), 0.5f);
    EXPECT_FLOAT_EQ(Canvas::scaleFor(1200, 1920), 1);
    EXPECT_FLOAT_EQ(Canvas::scaleFor(1536, 2048), 2048 / 1920.0f);
    EXPECT_FLOAT_EQ(Canvas::scaleFor(1920, 1080), 1080 / 1920.0f);
    EXPECT_GT(Canvas::scaleFor(0, 0), 0);  // a minimised window keeps the sums finite
}

}  // namespace
