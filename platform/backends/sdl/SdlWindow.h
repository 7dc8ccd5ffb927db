#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/engine/Vec2.h"
#include "platform/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
class Engine;
class Scene;

// The desktop window: resizable, with a GPU renderer (SDL's software renderer when the display has no GPU or
// there is no GPU renderer). Closing it writes a debug line with its frames and how many were drawn.
// Its events feed the engine's pointer (left mouse button, or the first finger; the mouse events SDL makes
// up from touches are ignored) and screen size. A press and a release within one frame still give one frame
// held, then one frame released. Main thread only.
class SdlWindow {
  public:
    static constexpr int defaultWidth = 540, defaultHeight = 960;

    // nullptr with *error set (one line) when no window can be opened; *noDisplay (when given) tells
    // whether that is for want of a display. A display is a real video device: where SDL would fall back to
    // its offscreen or dummy driver, which show nothing, the window is refused as having no display, unless
    // that driver was asked for by name (SDL_VIDEODRIVER), as tests do.
    static std::unique_ptr<SdlWindow> open(int width, int height, const std::string& title,
                                           std::string* error, bool* noDisplay = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Reads this frame's events into the engine (call once per frame, before engine.frame). False once a quit
    // was asked.
    bool pumpEvents(Engine& engine);
    // Draws the scene and shows it.
    void present(Scene& scene);
    bool savePng(const std::string& path, std::string* error) const {
        return renderer_->savePng(path, error);
    }
    Renderer& renderer() { return *renderer_; }
    int width() const;
    int height() const;
    std::string title() const;
    bool quitRequested() const { return quit_; }

  private:
    SdlWindow() = default;
    struct PointerChange {
        bool down;
        Vec2 position;  // window pixels, top-left origin
    };
    void handle(const SDL_Event& e);
    void pointer(bool down, Vec2 position);
    Vec2 mousePixel(int x, int y) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::deque<PointerChange> pending_;  // presses and releases not yet given to the engine
    bool down_ = false;                  // what the engine was last told
    bool queuedDown_ = false;            // after the pending changes
    Vec2 position_{};
    int64_t finger_ = -1;  // the finger that drives the pointer, -1 for none
    bool quit_ = false;
    bool ownsVideo_ = false;
    int64_t frames_ = 0;       // pumped: one per frame of the game
    int64_t framesDrawn_ = 0;  // presented
};
