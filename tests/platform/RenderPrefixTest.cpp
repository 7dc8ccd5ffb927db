/*
 * Checks that a painter which puts a saved background back shows the same pixels as one that draws
 * the frame from nothing. Scenery describes a frame as a function of its number and issues the
 * same calls to whichever painter it is given. expectSameFrames keeps one Target alive across the
 * frames, builds a fresh one per frame and compares the two surfaces, then looks at the count of
 * reused frames. A table of cases alters the background in different ways.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Painter.h"

namespace {

// A painter on SDL's software renderer drawing into a surface of its own.
struct Target {
    static constexpr int W = 240, H = 320;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Painter> painter;

    // Each step needs the one before it, so a failure leaves the later pointers null. Checking
    // painter alone is enough, since it is set only when the surface and the renderer exist.
    Target() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        std::string error;
        if (sdl) painter = Painter::create(sdl, &error);
    }
    // The painter goes first because it was made on the renderer, and the renderer goes before the
    // surface it draws into. The unique_ptr member rules out copying a Target, so the raw pointers
    // are freed once.
    ~Target() {
        painter.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    bool samePixels(const Target& other) const {
        // Compared row by row because pitch, the bytes from one row to the next, may exceed the W
        // * 4 bytes of pixels, and padding is not part of the picture.
        for (int y = 0; y < H; ++y)
            if (std::memcmp(static_cast<const char*>(surface->pixels) + y * surface->pitch,
                            static_cast<const char*>(other.surface->pixels) + y * other.surface->pitch,
                            W * 4) != 0)
                return false;
        return true;
    }
};

// What frame n shows: a background of large draws alike from frame to frame (unless the case changes them),
// then a small shape that moves every frame, then a text.
struct Scenery {
    std::function<Color(int)> clearColor = [](int) { return Color::hex(0x203040); };
    std::function<Color(int)> groundColor = [](int) { return Color{0.9f, 0.6f, 0.3f, 1}; };
    std::function<int(int)> boards = [](int) { return 3; };  // translucent full-width boxes
    std::function<std::string(int)> prefixText = [](int) { return std::string(); };

    void draw(Painter& p, int n) const {
        p.clear(clearColor(n));
        p.roundedBox({{120, 160}, {240, 320}, 0}, 0, Paint{groundColor(n), Color{0.2f, 0.5f, 0.9f, 1}});
        if (std::string t = prefixText(n); !t.empty()) {
            Painter::TextLook look;
            look.text = t;
            look.pixelSize = 20;
            p.text(look, {{120, 40}, {200, 30}, 0}, {1, 1});
        }
        // With 3 boards the centres are at y 90.5, 160.5 and 230.5; a height of 60 leaves gaps of
        // 10.
        for (int i = 0; i < boards(n); ++i)
            p.roundedBox({{120, 90.5f + 70 * i}, {230, 60}, 0}, 18, Paint::solid(Color{1, 1, 1, 0.4f}));
        p.shape(Shape::circle(), {{30.0f + 7.3f * n, 150}, {40, 40}, 15.0f * n},
                Paint::solid(Color::hex(0xe03030)), 40);
        Painter::TextLook score;
        score.text = "frame " + std::to_string(n);
        score.pixelSize = 24;
        score.outlinePixels = 2;
        p.text(score, {{120, 290}, {200, 40}, 0}, {1, 1});
        p.endFrame();
    }
};

// Frame after frame, the painter that keeps a copy of the frames' common first draws shows exactly what a
// fresh painter draws of the same frame, and did put the copy back (unless nothing stayed alike).
void expectSameFrames(const Scenery& scenery, int frames, bool expectReuse) {
    Target kept;
    ASSERT_TRUE(kept.painter) << SDL_GetError();
    for (int n = 0; n < frames; ++n) {
        scenery.draw(*kept.painter, n);
        Target fresh;
        ASSERT_TRUE(fresh.painter);
        scenery.draw(*fresh.painter, n);
        ASSERT_TRUE(kept.samePixels(fresh)) << "frame " << n;
    }
    // Equal pixels would also come out if nothing were ever put back, so the count shows which way
    // the frames were made.
    if (expectReuse)
        EXPECT_GT(kept.painter->reusedFrames(), 0);
    else
        EXPECT_EQ(kept.painter->reusedFrames(), 0);
}

TEST(RenderPrefixTest, FramesWithTheBackgroundPutBackMatchFramesDrawnAfresh) {
    struct Case {
        const char* what;
        std::function<void(Scenery&)> change;
        bool reuse;
    };
    const Case cases[] = {
        {"a background alike in every frame", [](Scenery&) {}, true},
        {"the ground's colour changes at frame 5",
         [](Scenery& s) {
             s.groundColor = [](int n) { return n < 5 ? Color{0.9f, 0.6f, 0.3f, 1} : Color::hex(0x30c040); };
         },
         true},
        {"the clear colour changes every third frame",
         [](Scenery& s) {
             s.clearColor = [](int n) { return n % 3 ? Color::hex(0x203040) : Color::hex(0x402030); };
         },
         true},
        {"the background loses draws at frame 6",
         [](Scenery& s) { s.boards = [](int n) { return n < 6 ? 3 : 1; }; }, true},
        {"a text early in the background, re-rendered as it changes",
         [](Scenery& s) { s.prefixText = [](int n) { return "lap " + std::to_string(n / 4); }; }, true},
        {"a background that changes every frame",
         [](Scenery& s) { s.clearColor = [](int n) {
                              // The clear is the first call in draw(), so a new red each frame,
                              // from 0 at frame 0 to 0.55 at frame 11, leaves no common start to
                              // keep.
                              return Color{n / 20.0f, 0, 0, 1};
                          }; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenery scenery;
        c.change(scenery);
        expectSameFrames(scenery, 12, c.reuse);
    }
}

}  // namespace
