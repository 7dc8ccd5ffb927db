/*
 * Renders styled texts to textures and reuses them across frames. A lookup builds a key from the
 * style, renders on a miss and stamps the entry with the current frame number; ending the frame
 * drops entries whose stamp is too old and advances the number. The cache owns the textures, so a
 * caller should fetch one again each frame instead of keeping it.
 */
#include "platform/render/TextCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/backends/sdl/TtfLibrary.h"
#include "platform/render/FontLibrary.h"

namespace {
uint32_t packRgb(Color c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}
SDL_Color opaque(Color c) {
    uint32_t rgb = packRgb(c);
    return {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
}
int wrapAlign(int align) {
    return align < 0   ? TTF_WRAPPED_ALIGN_LEFT
           : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                       : TTF_WRAPPED_ALIGN_CENTER;
}
SDL_Surface* renderLines(const TtfLibrary& ttf, TTF_Font* font, const std::string& text, SDL_Color color,
                         int align) {
    // The alignment stays set on the font, so it is set before each rendering.
    ttf.setFontWrappedAlign(font, wrapAlign(align));
    if (text.find('\n') == std::string::npos) return ttf.renderUtf8Blended(font, text.c_str(), color);
    return ttf.renderUtf8BlendedWrapped(font, text.c_str(), color, 0);  // 0: break at '\n' only
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}

TextCache::~TextCache() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.rendered.texture);
}

TextCache::Key TextCache::keyOf(const Style& s) {
    // Colours are compared as rounded bytes without alpha. With no outline its colour counts as 0,
    // so styles that differ only there share one texture.
    return {s.text,
            s.pixelSize,
            s.bold,
            packRgb(s.color),
            s.outlinePixels > 0 ? packRgb(s.outlineColor) : 0,
            s.outlinePixels,
            s.align};
}

TextCache::Rendered TextCache::get(const Style& style) {
    if (style.text.empty()) return {};
    Key key = keyOf(style);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Rendered r = render(style);
        // A failure is not stored, so the next call tries again.
        if (!r.texture) return {};
        it = entries_.emplace(std::move(key), Entry{r, frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.rendered;
}

std::pair<int, int> TextCache::measure(const Style& style) {
    TTF_Font* font = fonts_.font(style.pixelSize, style.bold);
    if (!font || style.text.empty()) return {0, 0};
    const TtfLibrary& ttf = fonts_.ttf();
    int width = 0, lines = 0;
    std::istringstream in(style.text);
    for (std::string line; std::getline(in, line); ++lines) {
        int w = 0, h = 0;
        if (!line.empty()) ttf.sizeUtf8(font, line.c_str(), &w, &h);
        width = std::max(width, w);
    }
    // The last line takes the font height, the ones before it the line skip: three lines with skip
    // 40 and height 38 make 118, and an outline of 2 makes 122.
    int height =
        lines <= 1 ? ttf.fontHeight(font) : ttf.fontLineSkip(font) * (lines - 1) + ttf.fontHeight(font);
    return {width + 2 * style.outlinePixels, height + 2 * style.outlinePixels};
}

// The outline is the same text rendered with SDL_ttf's glyph outline, with the plain text laid on top.
TextCache::Rendered TextCache::render(const Style& s) {
    TTF_Font* font = fonts_.font(s.pixelSize, s.bold);
    if (!font) return {};
    const TtfLibrary& ttf = fonts_.ttf();
    SDL_Surface* fill = renderLines(ttf, font, s.text, opaque(s.color), s.align);
    if (!fill) return {};
    SDL_Surface* result = fill;
    if (s.outlinePixels > 0) {
        ttf.setFontOutline(font, s.outlinePixels);
        SDL_Surface* outline = renderLines(ttf, font, s.text, opaque(s.outlineColor), s.align);
        // The outline setting stays on the font too; measure() adds the outline itself and needs
        // it back at 0.
        ttf.setFontOutline(font, 0);
        if (outline) {
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
            // The outlined text is larger by the outline on each side, so the fill is moved in by
            // that much to sit centred. If the outline fails, the plain fill is used.
            SDL_Rect at{s.outlinePixels, s.outlinePixels, fill->w, fill->h};
            SDL_BlitSurface(fill, nullptr, outline, &at);
            SDL_FreeSurface(fill);
            result = outline;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, result);
    Rendered r{texture, result->w, result->h};
    SDL_FreeSurface(result);
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return r;
}

void TextCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With keepFrames 3, a text last used in frame 5 survives the ends of frames 5, 6 and 7
        // and is dropped at the end of frame 8.
        if (frame_ - it->second.lastUsed >= keepFrames) {
            SDL_DestroyTexture(it->second.rendered.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}
