/*
 * Draws translucent shapes through Painter into a surface in memory and inspects the resulting
 * pixels. For each case the target is cleared, one shape is drawn and presented, and
 * faultsInside() walks the whole surface, using distanceInside() to pick the pixels deep enough in
 * the shape and expected() for the colour they should have. The geometry is worked out here
 * independently of the painter, so a mistake in how the painter cuts a shape into pieces can't
 * hide in the check.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "platform/render/Painter.h"

namespace {

// Translucent rounded boxes drawn by the software renderer over a flat background: every pixel well inside
// a box must show the box's colour blended once, whatever its size, fractional position or turn. Slices that
// overlap blend twice there; slices that leave a gap show the background.
class RenderSeamTest : public ::testing::Test {
  protected:
    static constexpr int W = 360, H = 360;
    const Color background = Color::hex(0x204080);
    // Half transparent, so mistakes show: one blend leaves half of the background, a second leaves
    // only a quarter, and a gap leaves all of it.
    const Color fill{1.0f, 0.85f, 0.1f, 0.5f};
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Painter> painter;

    // A failed ASSERT here skips the test body but not TearDown(), which is why the pointers start
    // as null and are checked there.
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(surface) << SDL_GetError();
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(sdl) << SDL_GetError();
        std::string error;
        painter = Painter::create(sdl, &error);
        ASSERT_TRUE(painter) << error;
    }
    // Undoes SetUp() backwards: the painter uses the renderer, and the renderer draws into the
    // surface.
    void TearDown() override {
        painter.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }

    struct Rgb {
        int r, g, b;
    };
    Rgb pixel(int x, int y) const {
        // pitch counts bytes and may include padding, so the row step is pitch / 4 pixels and not
        // W. x and y must lie within the surface, as nothing checks them.
        Uint32 v = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
        Uint8 r, g, b;
        SDL_GetRGB(v, surface->format, &r, &g, &b);
        return {r, g, b};
    }
    Rgb expected() const {
        auto level = [&](float c, float under) {
            // Ordinary alpha blending on the 0 to 255 scale. The fill's 0.85 over a background of
            // 0.25 gives 0.425 + 0.125 = 0.55, which is level 140.
            return static_cast<int>(std::lround((c * fill.a + under * (1 - fill.a)) * 255));
        };
        return {level(fill.r, background.r), level(fill.g, background.g), level(fill.b, background.b)};
    }

    // Signed distance in pixels from a pixel's centre to the rounded box's edge, negative inside.
    static float distanceInside(const PixelFrame& f, float radius, int x, int y) {
        float dx = x + 0.5f - f.centre.x, dy = y + 0.5f - f.centre.y;
        float a = f.rotation * std::numbers::pi_v<float> / 180.0f;
        float c = std::cos(a), s = std::sin(a);
        // Turns the offset back into the box's own axes. At 90 degrees a pixel 10 above the centre
        // has dy = -10 and gets lx = 10, so positive angles turn counterclockwise on screen.
        float lx = dx * c - dy * s, ly = -dx * s - dy * c;  // local, y up
        // A mirrored box has a negative size but covers the same pixels.
        float hx = std::abs(f.size.x) / 2, hy = std::abs(f.size.y) / 2;
        float r = std::min({radius, hx, hy});
        // Measures from the inner box that the corner radius rounds off. For the 40 by 30 box of
        // radius 8, the pixel at its centre has qx = -11.5 and qy = -6.5, so the result is -6.5 -
        // 8 = -14.5: the nearest edge is 14.5 pixels away.
        float qx = std::abs(lx) - (hx - r), qy = std::abs(ly) - (hy - r);
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
    }

    // The pixels deeper than margin inside that differ from the single blend by more than 2 levels.
    std::string faultsInside(const PixelFrame& f, float radius, float margin, int* checked) const {
        const Rgb want = expected();
        std::ostringstream out;
        int bad = 0;
        *checked = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Pixels outside or near the edge are left out, as smoothing may mix them with the
                // background.
                if (distanceInside(f, radius, x, y) > -margin) continue;
                ++*checked;
                Rgb p = pixel(x, y);
                if (std::abs(p.r - want.r) <= 2 && std::abs(p.g - want.g) <= 2 && std::abs(p.b - want.b) <= 2)
                    continue;
                // Names the first four bad pixels only, but counts them all, so a failure stays
                // readable.
                if (++bad <= 4) out << " (" << x << "," << y << ")=" << p.r << "," << p.g << "," << p.b;
            }
        if (bad == 0) return "";
        out << " ... " << bad << " pixels off " << want.r << "," << want.g << "," << want.b;
        return out.str();
    }
};

enum class Drawn { RoundedBox, Capsule, SoftBox };

struct SeamCase {
    const char* what;
    Drawn drawn;
    PixelFrame frame;
    float radius;  // pixels; a soft box's blur
};

TEST_F(RenderSeamTest, TranslucentRoundedShapesBlendOnceEverywhereInside) {
    const SeamCase cases[] = {
        {"small box on whole pixels", Drawn::RoundedBox, {{100, 100}, {40, 30}, 0}, 8},
        {"box at fractional pixels", Drawn::RoundedBox, {{180.37f, 170.61f}, {123.4f, 57.3f}, 0}, 12.7f},
        {"big box at half pixels", Drawn::RoundedBox, {{180.5f, 180.5f}, {301, 211}, 0}, 40},
        {"wide box, odd fractions", Drawn::RoundedBox, {{177.83f, 90.14f}, {250.55f, 33.27f}, 0}, 9.4f},
        {"tiny corners at fractional pixels", Drawn::RoundedBox, {{150.3f, 140.8f}, {90.6f, 50.2f}, 0}, 0.7f},
        {"box turned a quarter", Drawn::RoundedBox, {{160.25f, 190.75f}, {140.3f, 70.6f}, 90}, 14},
        {"box upside down", Drawn::RoundedBox, {{150.6f, 150.2f}, {99.9f, 60.1f}, 180}, 11},
        {"box turned half a degree", Drawn::RoundedBox, {{170.7f, 169.2f}, {200.5f, 120.3f}, 0.5f}, 20},
        {"box turned 17 degrees", Drawn::RoundedBox, {{180.4f, 180.7f}, {180.2f, 90.5f}, 17}, 16},
        {"box turned 45 degrees", Drawn::RoundedBox, {{181, 179.3f}, {150, 150}, 45}, 30},
        {"box mirrored by a negative size", Drawn::RoundedBox, {{170.3f, 160.9f}, {-120.7f, 80.2f}, 0}, 10},
        {"capsule at fractional pixels", Drawn::Capsule, {{175.71f, 160.29f}, {210.3f, 61.7f}, 0}, 0},
        {"upright capsule, turned 8 degrees", Drawn::Capsule, {{170.1f, 180.9f}, {48.4f, 260.6f}, 8}, 0},
        {"soft box at fractional pixels", Drawn::SoftBox, {{180.45f, 175.55f}, {220.3f, 140.7f}, 0}, 18},
        // Far larger than the target, as on a very tall screen: SDL can't draw these in one piece.
        {"box 40000 pixels wide", Drawn::RoundedBox, {{180.3f, 170.7f}, {40000.5f, 3000.2f}, 0}, 600},
        {"box 30000 pixels square, turned 30 degrees",
         Drawn::RoundedBox,
         {{170.2f, 190.6f}, {30000, 30000}, 30},
         900},
        {"capsule 90000 pixels long, turned 10 degrees", Drawn::Capsule, {{180, 180}, {90000, 5000}, 10}, 0},
    };
    for (const SeamCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh background the shape would blend over the one before it.
        painter->clear(background);
        float radius = c.radius, margin = 2.5f;
        switch (c.drawn) {
            case Drawn::RoundedBox:
                painter->roundedBox(c.frame, c.radius, Paint::solid(fill));
                break;
            case Drawn::Capsule:
                painter->shape(Shape::capsule(), c.frame, Paint::solid(fill), 1);
                // A capsule's ends are half circles across its shorter side, so 210.3 by 61.7
                // gives 30.85. The table's radius is unused for capsules.
                radius = std::min(std::abs(c.frame.size.x), std::abs(c.frame.size.y)) / 2;
                break;
            case Drawn::SoftBox:
                // The edge fades over the blur; inside it the shadow is as solid as its colour.
                painter->softBox(c.frame, 0, c.radius, fill);
                radius = c.radius;
                // A blur of 18 leaves only pixels more than about 17 deep to compare.
                margin = c.radius - 1;
                break;
        }
        // SDL may queue drawing commands, and presenting carries them out before the surface is
        // read.
        SDL_RenderPresent(sdl);
        int checked = 0;
        EXPECT_EQ(faultsInside(c.frame, radius, margin, &checked), "");
        // If no pixel were deep enough, the empty fault text would pass without having tested
        // anything.
        EXPECT_GT(checked, 200);
    }
}

}  // namespace
