#include "platform/render/TriangleSplitter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// SDL's software renderer on a surface of its own, for drawing triangles straight through SDL.
class SoftwareTarget {
  public:
    static constexpr int W = 300, H = 200;
    SoftwareTarget() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
    }
    ~SoftwareTarget() {
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    SDL_Renderer* sdl() const { return sdl_; }
    Uint32 pixel(int x, int y) const {
        SDL_RenderPresent(sdl_);
        return static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x] & 0xffffff;
    }
    // Splits for textureSide and draws.
    void draw(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
              int textureSide) {
        std::vector<SDL_Vertex> pieces;
        std::vector<int> pieceIndices;
        TriangleSplitter::split(vertices, indices, textureSide, W, H, pieces, pieceIndices);
        SDL_RenderGeometry(sdl_, texture, pieces.data(), static_cast<int>(pieces.size()), pieceIndices.data(),
                           static_cast<int>(pieceIndices.size()));
    }

  private:
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
};

std::vector<SDL_Vertex> quad(float left, float top, float right, float bottom, SDL_Color color) {
    return {{{left, top}, color, {0, 0}},
            {{right, top}, color, {1, 0}},
            {{right, bottom}, color, {1, 1}},
            {{left, bottom}, color, {0, 1}}};
}
const std::vector<int> quadIndices{0, 1, 2, 0, 2, 3};

TEST(TriangleSplitter, OnlyTrianglesBeyondTheRasterizersRangeAreSplit) {
    // A texture of 512 over a right triangle of 1024 x 1024 pixels is the largest SDL 2.26 draws right.
    EXPECT_TRUE(TriangleSplitter::fits(1000, 1000, 512));
    EXPECT_FALSE(TriangleSplitter::fits(1030, 1030, 512));
    EXPECT_TRUE(TriangleSplitter::fits(16384, 16384, 0));
    EXPECT_FALSE(TriangleSplitter::fits(40000, 40000, 0));

    const std::vector<SDL_Vertex> small = quad(10.5f, 20.25f, 900, 800, {255, 255, 255, 255});
    ASSERT_TRUE(TriangleSplitter::allFit(small, quadIndices, 512));
    std::vector<SDL_Vertex> out;
    std::vector<int> outIndices;
    TriangleSplitter::split(small, quadIndices, 512, 300, 200, out, outIndices);
    ASSERT_EQ(outIndices.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(out[outIndices[i]].position.x, small[quadIndices[i]].position.x);
        EXPECT_EQ(out[outIndices[i]].position.y, small[quadIndices[i]].position.y);
    }
    EXPECT_FALSE(TriangleSplitter::allFit(quad(-20000, -20000, 20000, 20000, {}), quadIndices, 0));
}

// Tiles must meet without gaps or overlaps: a translucent quad blends exactly once on every pixel, whatever
// the fractions of its corners. A huge texture size forces tiles of a few pixels.
TEST(TriangleSplitter, PiecesTileTheTargetWithoutSeams) {
    const struct {
        const char* what;
        std::vector<SDL_Vertex> vertices;
    } cases[] = {
        {"upright", quad(-5000.3f, -7000.6f, 9000.7f, 6000.2f, {255, 255, 255, 128})},
        {"turned",
         {{{-9000.3f, 100.7f}, {255, 255, 255, 128}, {0, 0}},
          {{150.2f, -9000.9f}, {255, 255, 255, 128}, {1, 0}},
          {{9000.6f, 100.1f}, {255, 255, 255, 128}, {1, 1}},
          {{150.8f, 9000.4f}, {255, 255, 255, 128}, {0, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoftwareTarget target;
        ASSERT_LT(TriangleSplitter::tileSide(1 << 20), 30);
        target.draw(nullptr, c.vertices, quadIndices, 1 << 20);
        const Uint32 once = target.pixel(SoftwareTarget::W / 2, SoftwareTarget::H / 2);
        EXPECT_NEAR(static_cast<int>(once & 0xff), 128, 2);
        // A gap would show black, an overlap blend twice; SDL's blits and triangles round a level apart.
        int off = 0;
        for (int y = 0; y < SoftwareTarget::H; ++y)
            for (int x = 0; x < SoftwareTarget::W; ++x) {
                const Uint32 p = target.pixel(x, y);
                for (int shift : {0, 8, 16})
                    off += std::abs(static_cast<int>((p >> shift) & 0xff) -
                                    static_cast<int>((once >> shift) & 0xff)) > 2;
            }
        EXPECT_EQ(off, 0);
    }
}

// A texture whose texel (x, y) holds x | y << 12, stretched over a square of `span` pixels from (left, top);
// returns how far, in texels, the drawn texels are from the ones the square maps each pixel to.
float worstTexelError(float left, float top, float span, bool split) {
    SoftwareTarget target;
    constexpr int side = 512;
    SDL_Texture* texture =
        SDL_CreateTexture(target.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
    std::vector<Uint32> texels(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) texels[y * side + x] = 0xff000000u | static_cast<Uint32>(x | y << 12);
    SDL_UpdateTexture(texture, nullptr, texels.data(), side * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const std::vector<SDL_Vertex> square = quad(left, top, left + span, top + span, {255, 255, 255, 255});
    EXPECT_EQ(TriangleSplitter::allFit(square, quadIndices, side), !split);
    if (split)
        target.draw(texture, square, quadIndices, side);
    else
        SDL_RenderGeometry(target.sdl(), texture, square.data(), 4, quadIndices.data(), 6);
    float worst = 0;
    for (int y = 0; y < SoftwareTarget::H; y += 3)
        for (int x = 0; x < SoftwareTarget::W; x += 3) {
            const Uint32 p = target.pixel(x, y);
            const float wantX = (x + 0.5f - left) / span * side, wantY = (y + 0.5f - top) / span * side;
            worst = std::max({worst, std::abs(static_cast<float>(p & 0xfff) - wantX),
                              std::abs(static_cast<float>(p >> 12) - wantY)});
        }
    SDL_DestroyTexture(texture);
    return worst;
}

// Each piece carries the texture coordinates of the triangle at its corners: the texels drawn are those the
// whole triangle maps there, within a texel and a half of the rounding SDL itself does on a square it can
// draw whole (it truncates each piece's texture coordinates to whole texels on its own).
TEST(TriangleSplitter, PiecesKeepTheTextureMapping) {
    const float sdlOwn = worstTexelError(-400.3f, -423.6f, 1000, false);
    EXPECT_LT(sdlOwn, 2.0f);
    for (float left : {-10000.0f, -9917.3f, -123.4f})
        EXPECT_LE(worstTexelError(left, left * 0.7f, 20480, true), sdlOwn + 1.5f) << left;
}

}  // namespace
