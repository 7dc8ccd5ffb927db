/*
 * Feeds made-up SDL events to a window and checks the pointer state the engine derives from them,
 * then checks on which video drivers a window opens. The input tests push events onto SDL's queue
 * and call frame(), which pumps them into the engine, so what is pushed between two calls counts
 * as one frame's input. The last two tests do without the fixture because they pick the driver
 * themselves.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ScopedEnv.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace {

// A real window on SDL's dummy video driver: no display needed.
class RenderWindowTest : public ::testing::Test {
  protected:
    Engine engine{1, 540, 960, false};
    std::unique_ptr<SdlWindow> window;

    void SetUp() override {
        // SDL reads this when its video part starts, so it has to be set before open().
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        window = SdlWindow::open(540, 960, "Test", &error);
        ASSERT_TRUE(window) << error;
    }
    // x and y count from the top left. which names the device: SDL_TOUCH_MOUSEID marks a mouse
    // event made from a touch.
    static void mouseButton(bool down, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // x and y are fractions of the window, not pixels: (0.5, 0.25) is 540 * 0.5 = 270 across and
    // 960 * 0.25 = 240 down.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // One frame of input: events into the engine, then the engine's view of the pointer.
    struct Seen {
        bool held, pressed, released;
        Vec2 position;
    };
    Seen frame() {
        // Keep this order: beginFrame() has to come after the pump and before the reads, or the
        // flags would not yet reflect these events.
        window->pumpEvents(engine);
        Input& in = engine.input();
        in.beginFrame();
        return {in.held(), in.pressedThisFrame(), in.releasedThisFrame(), in.position()};
    }
};

TEST_F(RenderWindowTest, AQuickTapIsHeldOneFrameThenReleased) {
    mouseButton(true, 100, 200);
    // Both events arrive in one pump. The release is held back a frame, so code that polls once a
    // frame still sees the press.
    mouseButton(false, 100, 200);
    Seen first = frame();
    EXPECT_TRUE(first.pressed);
    EXPECT_FLOAT_EQ(first.position.x, 100);
    EXPECT_FLOAT_EQ(first.position.y, 960 - 200);  // bottom-left origin
    Seen second = frame();
    EXPECT_TRUE(second.released);
    Seen third = frame();
    EXPECT_FALSE(third.held || third.pressed || third.released);
}

TEST_F(RenderWindowTest, TouchDrivesThePointerOnceAndItsMouseEchoIsIgnored) {
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    mouseButton(true, 270, 240, SDL_TOUCH_MOUSEID);  // SDL's synthetic copy of the touch
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);           // a second finger does not steal the pointer
    Seen down = frame();
    EXPECT_TRUE(down.pressed);
    EXPECT_NEAR(down.position.x, 270, 0.5f);
    EXPECT_NEAR(down.position.y, 960 - 240, 0.5f);
    finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Seen moved = frame();
    EXPECT_TRUE(moved.held);
    EXPECT_NEAR(moved.position.x, 135, 0.5f);
    finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    EXPECT_TRUE(frame().held);
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    // The echo of the release comes as well; if it counted, the last check would see a second
    // release.
    mouseButton(false, 135, 480, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(frame().released);
    EXPECT_FALSE(frame().released);  // one release, not two
}

TEST_F(RenderWindowTest, LosingFocusEndsAPress) {
    mouseButton(true, 10, 10);
    EXPECT_TRUE(frame().pressed);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No button-up is pushed, so without the focus event the pointer would stay held.
    SDL_PushEvent(&e);
    EXPECT_TRUE(frame().released);
}

TEST_F(RenderWindowTest, AQuitRequestEndsThePump) {
    EXPECT_TRUE(window->pumpEvents(engine));
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(window->pumpEvents(engine));
}

TEST_F(RenderWindowTest, PresentsAFrameOfTheWindowSize) {
    Scene scene{engine, 0};
    window->present(scene);
    EXPECT_EQ(engine.screenWidth(), 540);
    EXPECT_EQ(engine.screenHeight(), 960);
}

TEST(RenderWindowNoDisplayTest, WithoutADisplayNoWindowOpensEvenWhereSdlWouldDrawOffscreen) {
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    // nullptr: SDL chooses, and with no display it would settle on its offscreen driver.
    for (const char* driver : {"x11", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(driver ? driver : "(SDL's choice)");
        ScopedEnv videoDriver("SDL_VIDEODRIVER", driver);
        std::string error;
        // Starts false, so a true afterwards can only come from open().
        bool noDisplay = false;
        auto window = SdlWindow::open(540, 960, "Test", &error, &noDisplay);
        EXPECT_EQ(window, nullptr);
        EXPECT_TRUE(noDisplay);
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(RenderWindowNoDisplayTest, AnInvisibleDriverAskedForByNameStillOpensWithItsTitle) {
    ScopedEnv videoDriver("SDL_VIDEODRIVER", "dummy");
    std::string error;
    auto window = SdlWindow::open(320, 480, "A Title", &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(window->title(), "A Title");
}

}  // namespace
