/*
 * Feeds simulated pointer input to widgets and checks which of them click, which block and which
 * let a press through. A pointer state goes into the engine's input, and Canvas::dispatchPointer
 * then finds the widget and runs onClick on a matching release. The callbacks add names to a list
 * that the tests compare. Clicks need no scene frame; the tests on destroyed objects and on the
 * button's squeeze run one because they depend on it. Widget listing and visibility are checked
 * here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

namespace {

// A 1080 x 1920 screen (canvas scale 1) with a canvas; each press/release is one input frame.
class WidgetPressTest : public ::testing::Test {
  protected:
    Engine engine{1, 1080, 1920, true};
    // Declared after engine, which it is built on: members are built in this order and torn down
    // in reverse.
    Scene scene{engine, 0};
    GameObject* canvas = nullptr;
    std::vector<std::string> clicks;

    void SetUp() override {
        canvas = scene.createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    // A button centred at a canvas point (canvas centre = screen centre 540, 960).
    Button* button(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
        // Under one parent, a button made later lies above the earlier ones, and the overlap tests
        // count on that.
        GameObject* o = scene.createObject(name, parent ? parent : canvas);
        o->transform().setLocalPosition({at.x, at.y, 0});
        auto* b = o->addComponent<Button>();
        b->size = {300, 120};
        // name is copied into the callback, which runs after the argument may be gone.
        b->onClick = [this, name] { clicks.push_back(name); };
        return b;
    }
    // Screen pixels from the bottom-left, as Input reports them.
    void pointer(bool down, Vec2 screen) {
        // setPointer takes y from the top, so a screen y of 300 goes in as 1620. The state is set
        // before beginFrame and dispatched after it, so the dispatch sees this call's pointer and
        // not the previous one.
        engine.input().setPointer(down, {screen.x, 1920 - screen.y}, 1920);
        engine.input().beginFrame();
        Canvas::dispatchPointer(scene);
    }
    // Press and release need separate input frames, as a click is made of both.
    void tap(Vec2 screen) {
        pointer(true, screen);
        pointer(false, screen);
    }
    static constexpr Vec2 centre{540, 960};
};

TEST_F(WidgetPressTest, TheTopmostOfOverlappingButtonsTakesThePress) {
    button("below", {0, 0});
    button("above", {100, 0});
    // "below" covers x from 390 to 690 and "above" from 490 to 790, so 590 is on both and 400 on
    // the lower one alone.
    tap({590, 960});  // on both
    EXPECT_EQ(clicks, std::vector<std::string>{"above"});
    tap({400, 960});  // on the lower one only
    EXPECT_EQ(clicks, (std::vector<std::string>{"above", "below"}));
    // The pointer is already up here; the answer still stands for the latest press.
    EXPECT_TRUE(engine.input().pressStartedOnUI());
}

TEST_F(WidgetPressTest, ACanvasOfHigherOrderTakesThePressWhateverItsCreationOrder) {
    GameObject* overlay = scene.createObject("overlay");
    overlay->addComponent<Canvas>()->sortingOrder = 10;
    button("overlayButton", {0, 0}, overlay);
    GameObject* later = scene.createObject("later");
    later->addComponent<Canvas>();
    button("laterButton", {0, 0}, later);
    tap(centre);
    EXPECT_EQ(clicks, std::vector<std::string>{"overlayButton"});
    // The list is in drawing order, so its last entry is on top. Drawing and pressing must agree
    // on which widget that is.
    std::vector<Canvas::Placed> drawn = Canvas::placedWidgets(scene);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().widget->gameObject().name(), "overlayButton") << "drawn last, above the others";
}

TEST_F(WidgetPressTest, AnInvisibleBlockerSwallowsThePress) {
    button("play", {0, 0});
    // Made after "play", so it lies above it. Whether it takes a press depends on raycastTarget,
    // not on its alpha.
    GameObject* protector = scene.createObject("protector", canvas);
    auto* blocker = protector->addComponent<Image>();
    blocker->size = {1080, 1920};
    blocker->color = Color::white().withAlpha(0);
    tap(centre);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(engine.input().pressStartedOnUI());

    blocker->raycastTarget = false;  // a picture that does not take presses lets them through
    tap(centre);
    EXPECT_EQ(clicks, std::vector<std::string>{"play"});
    // With raycastTarget back on, the second click shows that being inactive is enough to let a
    // press through.
    protector->setActive(false);
    blocker->raycastTarget = true;
    tap(centre);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(WidgetPressTest, AControlScaledToZeroIsNeitherVisibleNorPressable) {
    Button* b = button("play", {0, 0});
    GameObject* panel = scene.createObject("panel", canvas);
    // Centred at (540, 1260), clear of "play", so a tap there that misses this button hits nothing
    // at all.
    Button* inner = button("inner", {0, 300}, panel);
    struct Case {
        const char* what;
        GameObject* scaled;
        Widget* control;
    };
    for (Case c : {Case{"the button", &b->gameObject(), b}, Case{"its parent", panel, inner}}) {
        SCOPED_TRACE(c.what);
        // Taken while the control still has its full size, so the tap goes where it used to be.
        Vec2 at = c.control->screenRect().centre();
        c.scaled->transform().setLocalScale({0, 0, 1});
        EXPECT_FALSE(c.control->isVisible());
        tap(at);
        EXPECT_TRUE(clicks.empty());
        EXPECT_FALSE(engine.input().pressStartedOnUI());
        // Restored so that the next case starts with both controls at full size.
        c.scaled->transform().setLocalScale({1, 1, 1});
        EXPECT_TRUE(c.control->isVisible());
    }
}

TEST_F(WidgetPressTest, OnlyAPressAndReleaseOnTheSameButtonClicks) {
    // "left" covers x from 90 to 390 and "right" from 690 to 990; the point (540, 300) is on
    // neither.
    button("left", {-300, 0});
    button("right", {300, 0});
    pointer(true, {240, 960});  // down on left
    pointer(true, {840, 960});  // slide onto right
    pointer(false, {840, 960});
    EXPECT_TRUE(clicks.empty());
    pointer(true, {540, 300});  // down on nothing
    pointer(false, {840, 960});
    EXPECT_TRUE(clicks.empty());
    // What counts is where the press began, although its release was over "right".
    EXPECT_FALSE(engine.input().pressStartedOnUI());
    pointer(true, {240, 960});
    // Sliding off does not cancel the press. It clicks because the release is on the button it
    // started on.
    pointer(true, {540, 300});  // away and back again
    pointer(true, {250, 950});
    pointer(false, {250, 950});
    EXPECT_EQ(clicks, std::vector<std::string>{"left"});
}

TEST_F(WidgetPressTest, ALabelOverItsButtonPassesThePressToIt) {
    Button* b = button("buy", {0, 0});
    GameObject* labelObj = scene.createObject("label", &b->gameObject());
    auto* label = labelObj->addComponent<Text>();
    label->size = {300, 120};
    // This makes the label itself able to take the press, so the click has to reach the button
    // from its child.
    label->raycastTarget = true;
    tap(centre);
    EXPECT_EQ(clicks, std::vector<std::string>{"buy"});
}

TEST_F(WidgetPressTest, ANonInteractableButtonBlocksWithoutClicking) {
    button("under", {0, 0});
    Button* top = button("top", {0, 0});
    // It still takes the press, so nothing reaches "under", but it gives no click of its own.
    top->interactable = false;
    tap(centre);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(top->held());
}

TEST_F(WidgetPressTest, AClickMayHideItsOwnButton) {
    Button* b = button("close", {0, 0});
    // Replaces the callback set by button(). It deactivates the button while the release is still
    // being dispatched, and the second tap then finds nothing to press.
    b->onClick = [&] {
        clicks.push_back("close");
        b->gameObject().setActive(false);
    };
    tap(centre);
    tap(centre);
    EXPECT_EQ(clicks, std::vector<std::string>{"close"});
}

TEST_F(WidgetPressTest, AButtonDestroyedWhileHeldNeitherClicksNorLingers) {
    button("doomed", {0, 0});
    pointer(true, centre);
    // Goes between press and release, so the release has to cope with a held button that no longer
    // exists.
    scene.destroy(scene.find("Canvas/doomed"));
    scene.frame();  // removed at the end of this frame
    pointer(false, centre);
    EXPECT_TRUE(clicks.empty());
    button("next", {0, 0});  // the next press starts from nothing held
    tap(centre);
    EXPECT_EQ(clicks, std::vector<std::string>{"next"});
}

TEST(CanvasWidgetsTest, AllWidgetsListsEveryWidgetInHierarchyOrder) {
    Engine engine{1, 1080, 1920, true};
    Scene scene{engine, 0};
    GameObject* canvas = scene.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* a = scene.createObject("a", canvas);
    auto* wa = a->addComponent<Image>();
    GameObject* b = scene.createObject("b", canvas);
    auto* wb = b->addComponent<Text>();
    auto* wa1 = scene.createObject("a1", a)->addComponent<Image>();
    auto* loose = scene.createObject("loose")->addComponent<Image>();  // under no canvas
    b->setActive(false);
    // Depth first, parents before children: a1 was made after b but comes before it. The inactive
    // b is listed, since the list ignores visibility, while loose has no canvas and is left out.
    EXPECT_EQ(Canvas::allWidgets(scene), (std::vector<Widget*>{wa, wa1, wb}));
    EXPECT_FALSE(wb->isVisible());
    EXPECT_FALSE(loose->isVisible());
    EXPECT_TRUE(wa1->isVisible());
    wa1->setEnabled(false);
    EXPECT_FALSE(wa1->isVisible());

    // Widgets come and go with their components and objects; a canvas added later counts at once.
    auto* wa2 = a->addComponent<Text>();
    // wa2 sits on the object a itself, so it follows wa and precedes the child's wa1.
    EXPECT_EQ(Canvas::allWidgets(scene), (std::vector<Widget*>{wa, wa2, wa1, wb}));
    scene.destroy(a);
    scene.frame();
    EXPECT_EQ(Canvas::allWidgets(scene), (std::vector<Widget*>{wb}));
    loose->gameObject().addComponent<Canvas>();
    // A canvas on the widget's own object counts, not just one on a parent.
    EXPECT_EQ(Canvas::allWidgets(scene), (std::vector<Widget*>{wb, loose}));
    EXPECT_EQ(loose->canvas(), loose->gameObject().getComponent<Canvas>());
}

}  // namespace

// Held, a button is drawn squeezed; let go, it springs back past its size and settles.
TEST(ButtonSquashTest, AHeldButtonSqueezesAndSpringsBackWhenLetGo) {
    Engine engine{1, 1080, 1920, true};
    Scene scene{engine, 0};
    GameObject* canvas = scene.createObject("Canvas");
    canvas->addComponent<Canvas>();
    auto* b = scene.createObject("button", canvas)->addComponent<Button>();
    b->size = {300, 120};
    // One whole frame. The press is dispatched and the time stepped before scene.frame(), so the
    // scene's update works with both. y needs no flip, as 960 is the middle of the screen.
    auto frame = [&](bool down) {
        engine.input().setPointer(down, {540, 960}, 1920);
        engine.input().beginFrame();
        Canvas::dispatchPointer(scene);
        engine.time().beginFrame(1.0f / 60);
        scene.frame();
    };
    frame(false);
    EXPECT_EQ(b->squash(), 1);
    frame(true);
    // One held frame is enough to reach the full squeeze.
    EXPECT_EQ(b->squash(), Button::pressedScale);
    float widest = 0;
    // 30 frames are half a second. The largest value is kept along the way, because the overshoot
    // is over by the time the final size is checked.
    for (int i = 0; i < 30; ++i) {
        frame(false);
        widest = std::max(widest, b->squash());
    }
    EXPECT_GT(widest, 1.02f) << "springs past its size";
    EXPECT_EQ(b->squash(), 1) << "settled";
}
