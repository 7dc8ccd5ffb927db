#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

// Most of a frame is drawn first and drawn alike frame after frame: the background, the arena, the grids. On
// SDL's software renderer those full-screen draws are most of a frame's cost. This keeps a copy of the target
// as it was after the first draws that two frames in a row had in common, and when a later frame begins with
// the very same draws (same clear, textures, vertices, indices, in the same order) it puts that copy back
// instead of drawing them again. The renderer's rasterizer is deterministic, so the pixels are the same,
// byte for byte. Texts' textures may be freed and their addresses reused, so a draw marked volatile never
// matches. Worth it only where reading the target back is cheap: the software renderer. Main thread only.
class PrefixSnapshot {
  public:
    struct Draw {
        SDL_Texture* texture;
        const std::vector<SDL_Vertex>& vertices;
        const std::vector<int>& indices;
    };
    using Issue = std::function<void(const Draw&)>;
    using Clear = std::function<void()>;

    // issue draws a mesh now; clear clears the target to the colour begin() was given.
    PrefixSnapshot(SDL_Renderer* renderer, Issue issue, Clear clear);
    ~PrefixSnapshot();
    PrefixSnapshot(const PrefixSnapshot&) = delete;
    PrefixSnapshot& operator=(const PrefixSnapshot&) = delete;

    // Starts a frame on a target of that size, cleared to a colour (its 32 bits).
    void begin(uint32_t clearColor, int width, int height);
    void draw(const Draw& d, bool isVolatile);
    // Ends the frame: every draw is on the target when it returns.
    void end();

    // How many frames began with the copy put back (for tests).
    int64_t reusedFrames() const { return reused_; }

  private:
    struct Held {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    uint64_t signatureOf(const Draw& d, bool isVolatile);
    void giveUp();
    void restore();
    void take(size_t count);

    SDL_Renderer* renderer_;
    Issue issue_;
    Clear clear_;
    int width_ = 0, height_ = 0;
    std::vector<uint64_t> current_, previous_;  // signatures of the clear and each draw
    std::vector<double> pixels_;                // pixels each of the current frame's draws may touch
    std::vector<uint64_t> kept_;                // what the copy holds
    SDL_Texture* copy_ = nullptr;
    size_t takeAt_ = 0;  // after this many signatures of the frame, the target is copied (0: not)
    bool holding_ = false;
    std::vector<Held> held_;
    uint64_t volatileCount_ = 0;
    int64_t reused_ = 0;
};
