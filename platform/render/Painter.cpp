/*
 * Turns shapes, soft shadows and texts into textured or plain triangles and hands them to an SDL
 * renderer. Shapes and texts end up in quad() or sliced(), which build vertices around the frame's
 * centre; mesh() then places and colours them, and draw() passes them on. With a hardware renderer
 * they go straight to SDL, while with the software renderer they go through a snapshot that may
 * hold them back and later calls issue(). A frame therefore runs from clear() through the drawing
 * calls to endFrame(), which flushes whatever is still held.
 */
#include "platform/render/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/PrefixSnapshot.h"
#include "platform/render/TriangleSplitter.h"

namespace {
// Clamps before scaling, so out-of-range colours saturate instead of wrapping: 1.2 gives 255, and
// 0.5 gives 127.5, rounded to 128.
Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color toSdl(Color c) {
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Both ends must be fully transparent; a gradient that fades out at one end still has to be drawn.
bool invisible(Paint p) {
    return p.bottom.a <= 0 && p.top.a <= 0;
}
}  // namespace

std::unique_ptr<Painter> Painter::create(SDL_Renderer* renderer, std::string* error) {
    auto fonts = FontLibrary::create(error);
    if (!fonts) return nullptr;
    return std::unique_ptr<Painter>(new Painter(renderer, std::move(fonts)));
}

// The text cache is built from *fonts_, which works because fonts_ is declared, and so
// initialised, before texts_. Destruction runs in reverse, so the cache goes before its fonts.
Painter::Painter(SDL_Renderer* renderer, std::unique_ptr<FontLibrary> fonts)
    : renderer_(renderer),
      fonts_(std::move(fonts)),
      shapes_(std::make_unique<ShapeLibrary>(renderer)),
      texts_(std::make_unique<TextCache>(renderer, *fonts_)) {
    // SDL uses the renderer's blend mode for geometry without a texture, so translucent plain
    // boxes depend on this.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The snapshot calls back into issue(), not draw(), which would send the triangles round to
    // the snapshot again. Both callbacks capture this, so the painter must stay at one address.
    if (software_)
        prefix_ = std::make_unique<PrefixSnapshot>(
            renderer_, [this](const PrefixSnapshot::Draw& d) { issue(d.texture, d.vertices, d.indices); },
            [this] { clearNow(); });
}

// Defined here because the header only forward-declares PrefixSnapshot, and unique_ptr needs the
// complete type to delete it.
Painter::~Painter() = default;

int64_t Painter::reusedFrames() const {
    return prefix_ ? prefix_->reusedFrames() : 0;
}

int Painter::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Painter::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Painter::clear(Color color) {
    // Stored before begin(), which may call clearNow() at once or leave it until a draw differs
    // from the copy.
    clearColor_ = color;
    if (!prefix_) return clearNow();
    const SDL_Color c = toSdl(color);
    // Packs the colour as 0xRRGGBB, so opaque red becomes 0xFF0000. Alpha is left out because
    // clearNow() always clears with 255.
    prefix_->begin(static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b, width(), height());
}

void Painter::clearNow() {
    SDL_Color c = toSdl(clearColor_);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void Painter::endFrame() {
    // When the frame's draws matched only part of the snapshot's copy, they are still held back
    // here, and end() issues them. Presenting before this call would show a frame without them.
    if (prefix_) prefix_->end();
    texts_->endFrame();
}

void Painter::mesh(SDL_Texture* texture, const std::vector<LocalVertex>& vertices,
                   const std::vector<int>& indices, const PixelFrame& frame, Paint paint, bool snapToPixels) {
    std::vector<SDL_Vertex> out(vertices.size());
    const bool snap = snapToPixels && frame.axisAligned();
    float top = 1e30f, bottom = -1e30f;
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec2 p = frame.centre + frame.toTarget({vertices[i].x, vertices[i].y});
        if (snap) p = {std::round(p.x), std::round(p.y)};
        out[i].position = {p.x, p.y};
        out[i].tex_coord = {vertices[i].u, vertices[i].v};
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    float span = bottom - top;
    for (SDL_Vertex& v : out) {
        // Target y grows downwards, so the bottom is the largest y. With bottom 300 and top 100, a
        // vertex at 150 gets t = 0.75. A mesh of no height takes the bottom colour throughout.
        float t = span > 0 ? (bottom - v.position.y) / span : 0;  // 0 at the bottom, 1 at the top
        v.color = toSdl(mix(paint.bottom, paint.top, t));
    }
    draw(texture, out, indices);
}

void Painter::draw(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                   const std::vector<int>& indices) {
    if (prefix_) return prefix_->draw({texture, vertices, indices}, drawingText_);
    issue(texture, vertices, indices);
}

void Painter::issue(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                    const std::vector<int>& indices) {
    // Stays 0 for untextured triangles; otherwise it is the texture's longer side, which the
    // splitter receives along with the vertices.
    int side = 0;
    if (software_ && texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        side = std::max(w, h);
    }
    if (software_ && !TriangleSplitter::allFit(vertices, indices, side)) {
        std::vector<SDL_Vertex> pieces;
        std::vector<int> pieceIndices;
        TriangleSplitter::split(vertices, indices, side, static_cast<float>(width()),
                                static_cast<float>(height()), pieces, pieceIndices);
        SDL_RenderGeometry(renderer_, texture, pieces.data(), static_cast<int>(pieces.size()),
                           pieceIndices.data(), static_cast<int>(pieceIndices.size()));
        return;
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Painter::quad(SDL_Texture* texture, const PixelFrame& frame, Paint paint) {
    float hx = frame.size.x / 2, hy = frame.size.y / 2;
    // Local y points up while texture v runs down, so the +hy corners take v = 0. A negative frame
    // size swaps the corners and mirrors the texture.
    mesh(texture, {{-hx, hy, 0, 0}, {hx, hy, 1, 0}, {hx, -hy, 1, 1}, {-hx, -hy, 0, 1}}, {0, 1, 2, 0, 2, 3},
         frame, paint);
}

// Nine slices of a circle texture: its quarters make the corners, its middle row and column stretch into the
// edges and the centre. Neighbouring slices share their edge's vertices, so they tile without overlap, and an
// axis-aligned box has them on whole pixels: the software renderer draws such slices as separate rects, each
// truncated to whole pixels on its own, which would leave gaps between them at fractional positions.
void Painter::sliced(SDL_Texture* texture, const PixelFrame& frame, float radiusPixels, Paint paint) {
    float hx = std::abs(frame.size.x) / 2, hy = std::abs(frame.size.y) / 2;
    // The corner radius cannot exceed half of either side, so opposite corners meet at most and
    // never overlap. A 100 by 40 box with radius 30 gets 20, putting the columns at -50, -30, 30
    // and 50.
    float r = std::min({radiusPixels, hx, hy});
    const float xs[4] = {-hx, -hx + r, hx - r, hx};
    const float ys[4] = {hy, hy - r, -hy + r, -hy};
    // The middle slices take one texel, not none: the software renderer mis-samples an empty texture span.
    int texW = 64, texH = 64;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    // For a 64-pixel texture the middle slice spans 0.4921875 to 0.5078125, exactly one texel
    // around the centre.
    const float texel = 1.0f / static_cast<float>(std::max(texW, 2));
    const float uv[4] = {0, 0.5f - texel / 2, 0.5f + texel / 2, 1};
    std::vector<LocalVertex> vertices;
    vertices.reserve(16);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) vertices.push_back({xs[col], ys[row], uv[col], uv[row]});
    std::vector<int> indices;
    indices.reserve(54);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // The vertices form a 4 by 4 grid numbered row by row, so the cell below a is a + 4.
            // Row 1, column 2 gives a = 6 and the corners 6, 7, 11 and 10.
            int a = row * 4 + col;
            indices.insert(indices.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
        }
    mesh(texture, vertices, indices, frame, paint, true);
}

void Painter::roundedBox(const PixelFrame& frame, float radiusPixels, Paint paint) {
    if (invisible(paint) || frame.size.x == 0 || frame.size.y == 0) return;
    // Below half a pixel the rounding would not show, so a plain quad replaces nine slices.
    if (radiusPixels < 0.5f) return quad(nullptr, frame, paint);
    sliced(shapes_->circle(radiusPixels * 2), frame, radiusPixels, paint);
}

void Painter::shape(const Shape& s, const PixelFrame& frame, Paint paint, float unitPixels) {
    if (invisible(paint) || frame.size.x == 0 || frame.size.y == 0) return;
    switch (s.kind) {
        case Shape::Kind::Box:
            return quad(nullptr, frame, paint);
        case Shape::Kind::RoundedBox:
            return roundedBox(frame, s.radius * unitPixels, paint);
        case Shape::Kind::Capsule:
            // Half the shorter side makes the ends full semicircles: 100 by 40 pixels gives a
            // radius of 20.
            return roundedBox(frame, std::min(std::abs(frame.size.x), std::abs(frame.size.y)) / 2, paint);
        default:
            break;
    }
    // The remaining kinds are requested at the frame's longer side and stretched to fit it;
    // without a texture nothing is drawn.
    float across = std::max(std::abs(frame.size.x), std::abs(frame.size.y));
    if (SDL_Texture* t = shapes_->texture(s, across)) quad(t, frame, paint);
}

void Painter::outline(const Shape& s, const PixelFrame& frame, Color color, float unitPixels,
                      float widthPixels) {
    if (widthPixels <= 0 || color.a <= 0) return;
    PixelFrame big = frame.grown(widthPixels);
    if (s.kind == Shape::Kind::RoundedBox)
        return roundedBox(big, s.radius * unitPixels + widthPixels, Paint::solid(color));
    shape(s, big, Paint::solid(color), unitPixels);
}

void Painter::softBox(const PixelFrame& frame, float radiusPixels, float blurPixels, Color color) {
    if (color.a <= 0) return;
    if (blurPixels < 0.5f) return roundedBox(frame, radiusPixels, Paint::solid(color));
    // The corner slices cover the radius plus the blur, so the disc's fade has room inside the
    // frame.
    if (SDL_Texture* t = shapes_->softDisc())
        sliced(t, frame, radiusPixels + blurPixels, Paint::solid(color));
}

// The text is rendered at its unscaled size (so a scale tween re-renders nothing) and the drawing stretches.
TextCache::Style Painter::styleFor(const TextLook& look, float boxWidth) {
    TextCache::Style style;
    style.text = look.text;
    style.pixelSize = std::max(4, static_cast<int>(std::lround(look.pixelSize)));
    style.bold = look.bold;
    style.color = look.color;
    style.outlineColor = look.outlineColor;
    style.outlinePixels = static_cast<int>(std::lround(look.outlinePixels));
    style.align = look.align;
    if (!look.shrinkToFit || boxWidth <= 0) return style;
    int width = texts_->measure(style).first;
    if (width <= boxWidth) return style;
    // A text 250 wide in a box of 200 gives k = 0.8, and size 32 becomes 25. Truncating keeps the
    // size from rounding up past the fit, though the floor of 4 may still leave a text wider than
    // its box.
    float k = boxWidth / static_cast<float>(width);
    style.pixelSize = std::max(4, static_cast<int>(style.pixelSize * k));
    style.outlinePixels = static_cast<int>(std::lround(style.outlinePixels * k));
    return style;
}

void Painter::text(const TextLook& look, const PixelFrame& box, Vec2 scale) {
    if (look.text.empty() || look.color.a <= 0 || scale.x == 0 || scale.y == 0) return;
    TextCache::Rendered r = texts_->get(styleFor(look, box.size.x));
    if (!r.texture) return;
    // Marks the following draws as volatile for the snapshot. It is set after the early returns
    // and cleared at the end, since leaving it set would stop later shapes from ever matching.
    drawingText_ = true;
    // Half the slack, signed by the alignment: a text 120 wide in a box of 200 moves 40 pixels
    // right for 1, 40 left for -1, and stays put for 0.
    float offsetX = look.align * (box.size.x / 2 - r.width / 2.0f);
    PixelFrame at{box.centre + box.toTarget({offsetX * scale.x, 0}),
                  {r.width * scale.x, r.height * scale.y},
                  box.rotation};
    if (look.shadowColor.a > 0 && (look.shadowOffset.x != 0 || look.shadowOffset.y != 0)) {
        // The shadow fades with its text: a shadow alpha of 0.5 under a text alpha of 0.5 is drawn
        // at 0.25.
        Color shadow = look.shadowColor.withAlpha(look.shadowColor.a * look.color.a);
        quad(r.texture, at.shifted({look.shadowOffset.x * scale.x, look.shadowOffset.y * scale.y}),
             Paint::solid(shadow));
    }
    // White leaves the colours already rendered into the texture unchanged, so only the alpha has
    // an effect here.
    quad(r.texture, at, Paint::solid(Color::white().withAlpha(look.color.a)));
    drawingText_ = false;
}
