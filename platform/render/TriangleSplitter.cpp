#include "platform/render/TriangleSplitter.h"

#include <algorithm>
#include <cmath>

namespace {

// The rasterizer keeps twice a triangle's area in fixed point with one bit of fraction, up to 4 x width x
// height, and multiplies it by a corner's texel coordinate, in an int. (Measured against SDL 2.26: a texture
// of 512 over a right triangle of 1024 x 1024 pixels draws, 1026 x 1026 reads outside the texture.)
constexpr double budget = 2147483648.0;
constexpr float margin = 2;  // whole pixels the rasterizer may add to a box by truncating its corners
constexpr float maxTile = 4096;

// A corner of a piece, with everything that varies across the triangle.
struct Corner {
    float x, y, u, v, r, g, b, a;
};
using Polygon = std::vector<Corner>;

Corner cornerOf(const SDL_Vertex& v) {
    auto f = [](Uint8 c) { return static_cast<float>(c); };
    return {v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y,
            f(v.color.r), f(v.color.g), f(v.color.b),  f(v.color.a)};
}

Uint8 channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

SDL_Vertex vertexOf(const Corner& c) {
    return {{c.x, c.y}, {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}, {c.u, c.v}};
}

Corner between(const Corner& p, const Corner& q, float t) {
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(p.x, q.x), mix(p.y, q.y), mix(p.u, q.u), mix(p.v, q.v),
            mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b), mix(p.a, q.a)};
}

// One step of Sutherland-Hodgman: the part of a convex polygon on the inside of one edge of a box.
// `side` reads x (axis 0) or y (axis 1); `keepBelow` keeps coordinates <= limit, else >= limit.
Polygon clipped(const Polygon& polygon, int axis, float limit, bool keepBelow) {
    auto coordinate = [axis](const Corner& c) { return axis == 0 ? c.x : c.y; };
    auto inside = [&](const Corner& c) {
        return keepBelow ? coordinate(c) <= limit : coordinate(c) >= limit;
    };
    Polygon out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Corner& p = polygon[i];
        const Corner& q = polygon[(i + 1) % polygon.size()];
        if (inside(p)) out.push_back(p);
        if (inside(p) != inside(q)) {
            const float t = (limit - coordinate(p)) / (coordinate(q) - coordinate(p));
            Corner cut = between(p, q, t);
            (axis == 0 ? cut.x : cut.y) = limit;  // exactly on the line, so neighbouring pieces meet
            out.push_back(cut);
        }
    }
    return out;
}

Polygon clippedToBox(Polygon polygon, float left, float top, float right, float bottom) {
    polygon = clipped(polygon, 0, left, false);
    if (!polygon.empty()) polygon = clipped(polygon, 0, right, true);
    if (!polygon.empty()) polygon = clipped(polygon, 1, top, false);
    if (!polygon.empty()) polygon = clipped(polygon, 1, bottom, true);
    return polygon;
}

struct Box {
    float left, top, right, bottom;
};

Box boxOf(const SDL_Vertex* const (&corner)[3]) {
    Box box{corner[0]->position.x, corner[0]->position.y, corner[0]->position.x, corner[0]->position.y};
    for (const SDL_Vertex* c : corner) {
        box.left = std::min(box.left, c->position.x);
        box.right = std::max(box.right, c->position.x);
        box.top = std::min(box.top, c->position.y);
        box.bottom = std::max(box.bottom, c->position.y);
    }
    return box;
}

void emitFan(const Polygon& polygon, std::vector<SDL_Vertex>& out, std::vector<int>& outIndices) {
    if (polygon.size() < 3) return;
    const int first = static_cast<int>(out.size());
    // On whole pixels: SDL draws a piece that is an upright rectangle as a blit, whose left edge and width it
    // truncates one by one, which would leave a row of gap between two pieces at a fractional position.
    // (Its triangles truncate their corners to whole pixels anyway.)
    for (Corner c : polygon) {
        c.x = std::floor(c.x);
        c.y = std::floor(c.y);
        out.push_back(vertexOf(c));
    }
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        outIndices.insert(outIndices.end(), {first, first + i, first + i + 1});
}

}  // namespace

bool TriangleSplitter::fits(float width, float height, int textureSide) {
    const double texels = std::max(1, textureSide);
    return texels * 4 * (width + margin) * (height + margin) < budget;
}

bool TriangleSplitter::allFit(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                              int textureSide) {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const SDL_Vertex* corner[3] = {&vertices[indices[i]], &vertices[indices[i + 1]],
                                       &vertices[indices[i + 2]]};
        const Box box = boxOf(corner);
        if (!fits(box.right - box.left, box.bottom - box.top, textureSide)) return false;
    }
    return true;
}

float TriangleSplitter::tileSide(int textureSide) {
    const double texels = std::max(1, textureSide);
    const double side = std::floor(std::sqrt(budget / (4 * texels)) - margin);
    return static_cast<float>(std::clamp(side, 1.0, static_cast<double>(maxTile)));
}

void TriangleSplitter::split(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                             int textureSide, float targetWidth, float targetHeight,
                             std::vector<SDL_Vertex>& out, std::vector<int>& outIndices) {
    const float tile = tileSide(textureSide);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const SDL_Vertex* corner[3] = {&vertices[indices[i]], &vertices[indices[i + 1]],
                                       &vertices[indices[i + 2]]};
        const Box box = boxOf(corner);
        if (fits(box.right - box.left, box.bottom - box.top, textureSide)) {
            const int first = static_cast<int>(out.size());
            for (const SDL_Vertex* c : corner) out.push_back(*c);
            outIndices.insert(outIndices.end(), {first, first + 1, first + 2});
            continue;
        }
        // Only what can show: the target, then tiles on whole pixels.
        const Polygon visible =
            clippedToBox({cornerOf(*corner[0]), cornerOf(*corner[1]), cornerOf(*corner[2])}, 0, 0,
                         targetWidth, targetHeight);
        if (visible.size() < 3) continue;
        float x0 = visible[0].x, x1 = x0, y0 = visible[0].y, y1 = y0;
        for (const Corner& c : visible) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
        for (float ty = std::floor(y0 / tile) * tile; ty < y1; ty += tile)
            for (float tx = std::floor(x0 / tile) * tile; tx < x1; tx += tile)
                emitFan(clippedToBox(visible, tx, ty, tx + tile, ty + tile), out, outIndices);
    }
}
