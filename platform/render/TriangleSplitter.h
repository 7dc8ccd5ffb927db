#pragma once
#include <SDL.h>

#include <vector>

// SDL's software rasterizer works in 32-bit integers: a triangle whose bounding box, in pixels, times the
// size of its texture in texels grows past about 2^29 wraps around inside it and reads far outside the
// texture (a segfault on tall screens, or on shapes much larger than the screen). This cuts such triangles
// into pieces it can draw: first clipped to the target, then into square tiles small enough for their
// texture. Each piece carries the positions, texture coordinates and colours of the triangle at its corners,
// so the picture is the same, up to the rasterizer's rounding along the cuts (it truncates each piece's
// texture coordinates to whole texels: a texel or so where a texture is stretched that far). Triangles of
// ordinary size pass through untouched.
class TriangleSplitter {
  public:
    // Whether SDL can draw a triangle with this bounding box (pixels) and texture size (texels; 0 for
    // none) without its arithmetic overflowing.
    static bool fits(float width, float height, int textureSide);
    // Whether every triangle of the mesh fits; the mesh then goes to SDL as it is.
    static bool allFit(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                       int textureSide);
    // Appends the triangles of (vertices, indices) to out and outIndices, each with its own three vertices,
    // split where they don't fit, for a target of targetWidth x targetHeight pixels. Of a triangle that had
    // to be split only what lies on the target is kept.
    static void split(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                      int textureSide, float targetWidth, float targetHeight, std::vector<SDL_Vertex>& out,
                      std::vector<int>& outIndices);
    // The side of the tiles for a texture of that size: the largest that fits.
    static float tileSide(int textureSide);
};
