#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/engine/Color.h"

struct SDL_Renderer;
struct SDL_Texture;
class FontLibrary;

// Rendered texts as textures of one SDL renderer, kept while they are drawn. A text is rendered once per
// (text, pixel size, weight, colours, outline, alignment); an entry not drawn for a few frames is dropped.
// The text's alpha is left to the drawing, so a fade renders nothing new. Main thread only.
class TextCache {
  public:
    struct Style {
        std::string text;  // UTF-8; '\n' starts a new line
        int pixelSize = 32;
        bool bold = false;
        Color color = Color::white();
        Color outlineColor{0, 0, 0, 1};
        int outlinePixels = 0;
        int align = 0;  // lines within the block: -1 left, 0 centre, 1 right
    };
    struct Rendered {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    TextCache(SDL_Renderer* renderer, FontLibrary& fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of the text; an empty Rendered for an empty text or when SDL_ttf fails.
    Rendered get(const Style& style);
    // Pixel size of the text's block as get() would render it, without rendering.
    std::pair<int, int> measure(const Style& style);
    // Ends a drawn frame: drops entries that no frame of the last few has used.
    void endFrame();
    size_t size() const { return entries_.size(); }

    static constexpr int64_t keepFrames = 3;

  private:
    using Key = std::tuple<std::string, int, bool, uint32_t, uint32_t, int, int>;
    struct Entry {
        Rendered rendered;
        int64_t lastUsed = 0;
    };
    static Key keyOf(const Style& s);
    Rendered render(const Style& s);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::map<Key, Entry> entries_;
    int64_t frame_ = 0;
};
