/*
 * Turns shapes into SDL textures on demand. texture() rounds the drawn size up to a level, looks
 * for an entry with that shape and level, and otherwise has the mask computed and uploaded. The
 * soft disc takes the same upload path but is kept outside the entries.
 */
#include "platform/render/ShapeLibrary.h"

#include <SDL.h>

#include "platform/render/ShapeRaster.h"

ShapeLibrary::~ShapeLibrary() {
    for (Entry& e : entries_) SDL_DestroyTexture(e.texture);
    if (softDisc_) SDL_DestroyTexture(softDisc_);
}

int ShapeLibrary::levelFor(float pixels) {
    // 100 pixels climbs 32, 64, 128 and stops there; anything above 512 gets the 512 level,
    // stretched.
    int level = 32;
    while (level < 512 && level < pixels) level *= 2;
    return level;
}

SDL_Texture* ShapeLibrary::texture(const Shape& shape, float pixels) {
    if (!shape.baked()) return nullptr;
    int level = levelFor(pixels);
    for (Entry& e : entries_)
        if (e.level == level && e.shape == shape) return e.texture;
    // Fewer samples on the big levels: their edges are already fine.
    SDL_Texture* t = upload(ShapeRaster::mask(shape, level, level >= 256 ? 3 : 4), level);
    // A failed upload is not stored, so the next call tries again.
    if (t) entries_.push_back({shape, level, t});
    return t;
}

SDL_Texture* ShapeLibrary::softDisc() {
    if (!softDisc_) softDisc_ = upload(ShapeRaster::softDisc(128), 128);
    return softDisc_;
}

SDL_Texture* ShapeLibrary::upload(const std::vector<uint8_t>& mask, int size) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!t) return nullptr;
    std::vector<uint32_t> pixels(mask.size());
    // Coverage goes into alpha over full white, so filtering across an edge mixes in no dark
    // colour.
    for (size_t i = 0; i < mask.size(); ++i) pixels[i] = static_cast<uint32_t>(mask[i]) << 24 | 0x00ffffff;
    SDL_UpdateTexture(t, nullptr, pixels.data(), size * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}
