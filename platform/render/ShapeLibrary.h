#pragma once
#include <memory>
#include <vector>

#include "platform/render/Shape.h"

struct SDL_Renderer;
struct SDL_Texture;

// White, anti-aliased shape textures of one SDL renderer, baked on first use at a few resolutions (32 to 512
// pixels) and kept until the library goes. The drawing picks the smallest resolution at least as large as
// the shape is drawn, so software rendering, which samples the nearest texel, stays smooth. Main thread only.
class ShapeLibrary {
  public:
    explicit ShapeLibrary(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ShapeLibrary();
    ShapeLibrary(const ShapeLibrary&) = delete;
    ShapeLibrary& operator=(const ShapeLibrary&) = delete;

    // The baked shape for a drawing of about `pixels` across; nullptr for shapes that are not baked or when
    // the renderer cannot make textures.
    SDL_Texture* texture(const Shape& shape, float pixels);
    // A circle whose quarters are the corners of rounded boxes of radius up to pixels / 2.
    SDL_Texture* circle(float pixels) { return texture(Shape::circle(), pixels); }
    // A soft disc (alpha 1 at the centre, 0 at the rim) for shadows.
    SDL_Texture* softDisc();
    size_t bakedCount() const { return entries_.size(); }

    static int levelFor(float pixels);

  private:
    struct Entry {
        Shape shape;
        int level;
        SDL_Texture* texture;
    };
    SDL_Texture* upload(const std::vector<uint8_t>& mask, int size);

    SDL_Renderer* renderer_;
    std::vector<Entry> entries_;
    SDL_Texture* softDisc_ = nullptr;
};
