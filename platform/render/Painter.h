#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/PixelFrame.h"
#include "platform/render/Shape.h"
#include "platform/render/ShapeLibrary.h"
#include "platform/render/TextCache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
class PrefixSnapshot;

// The colours of a drawing: its bottom and its top on screen (equal for a plain tint). Vertex colours blend
// between them, so a gradient stays upright whatever the drawing's turn.
struct Paint {
    Color bottom, top;
    static Paint solid(Color c) { return {c, c}; }
    Paint times(Color tint) const { return {bottom * tint, top * tint}; }
};

// Draws shapes and texts into one SDL renderer, through SDL_RenderGeometry so that every drawing may turn.
// Owns the baked shapes and rendered texts of that renderer. Main thread only.
class Painter {
  public:
    // nullptr with *error set when the fonts are missing.
    static std::unique_ptr<Painter> create(SDL_Renderer* renderer, std::string* error);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    // The target's size in pixels.
    int width() const;
    int height() const;
    void clear(Color color);

    // A shape filling the frame. unitPixels converts the shape's own lengths (a corner radius) to pixels.
    void shape(const Shape& shape, const PixelFrame& frame, Paint paint, float unitPixels);
    // The same shape grown by widthPixels on every side: drawn first, it outlines the shape.
    void outline(const Shape& shape, const PixelFrame& frame, Color color, float unitPixels,
                 float widthPixels);
    void roundedBox(const PixelFrame& frame, float radiusPixels, Paint paint);
    // A blurred rounded box: its edge fades over blurPixels inwards from the frame. For soft shadows.
    void softBox(const PixelFrame& frame, float radiusPixels, float blurPixels, Color color);

    struct TextLook {
        std::string text;
        float pixelSize = 32;  // unscaled font size
        bool bold = true;
        Color color = Color::white();
        Color outlineColor{0, 0, 0, 1};
        float outlinePixels = 0;
        int align = 0;  // -1 left, 0 centre, 1 right within the box
        Color shadowColor{0, 0, 0, 0};
        Vec2 shadowOffset{};       // unscaled pixels, y up
        bool shrinkToFit = false;  // render smaller when wider than the box
    };
    // A text in a box: the box's size is unscaled pixels; scale stretches the drawing around the centre.
    void text(const TextLook& look, const PixelFrame& box, Vec2 scale);

    TextCache& texts() { return *texts_; }
    ShapeLibrary& shapes() { return *shapes_; }
    // After each drawn frame: puts every draw on the target and lets the text cache drop what was not drawn.
    void endFrame();
    // The frames whose first draws were put back from a copy of an earlier frame (software renderer only).
    int64_t reusedFrames() const;

  private:
    struct LocalVertex {
        float x, y, u, v;  // pixels from the frame centre, y up; texture coordinates
    };
    Painter(SDL_Renderer* renderer, std::unique_ptr<FontLibrary> fonts);
    // snapToPixels rounds the target positions of an axis-aligned frame to whole pixels.
    void mesh(SDL_Texture* texture, const std::vector<LocalVertex>& vertices, const std::vector<int>& indices,
              const PixelFrame& frame, Paint paint, bool snapToPixels = false);
    // Hands the triangles to SDL, or to the prefix snapshot, which hands them on unless it puts them back.
    void draw(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);
    // Hands the triangles to SDL; the software renderer gets triangles too large for it in pieces.
    void issue(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
               const std::vector<int>& indices);
    void clearNow();
    void quad(SDL_Texture* texture, const PixelFrame& frame, Paint paint);
    void sliced(SDL_Texture* texture, const PixelFrame& frame, float radiusPixels, Paint paint);
    TextCache::Style styleFor(const TextLook& look, float boxWidth);

    SDL_Renderer* renderer_;
    bool software_ = false;  // SDL's own rasterizer, which needs big triangles split
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<ShapeLibrary> shapes_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<PrefixSnapshot> prefix_;  // the software renderer's
    Color clearColor_{0, 0, 0, 1};
    bool drawingText_ = false;  // a text's texture may be freed and its address reused: never matched
};
