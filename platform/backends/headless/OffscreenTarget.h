#pragma once
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
class Scene;

// A frame buffer in memory with a software renderer: frames drawn without a window or a video driver, for
// shots of headless runs. Draw only when a frame is asked for; headless runs stay fast. Main thread only.
class OffscreenTarget {
  public:
    // nullptr with *error set (one line) for a bad size, no memory or missing fonts.
    static std::unique_ptr<OffscreenTarget> create(int width, int height, std::string* error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    int width() const;
    int height() const;
    Renderer& renderer() { return *renderer_; }
    SDL_Surface* surface() const { return surface_; }  // ARGB8888, valid after draw()

    void draw(Scene& scene) { renderer_->draw(scene); }
    // Draws the scene and writes it as a PNG.
    bool shot(Scene& scene, const std::string& path, std::string* error);

  private:
    OffscreenTarget() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;  // reset before the SDL renderer goes
};
