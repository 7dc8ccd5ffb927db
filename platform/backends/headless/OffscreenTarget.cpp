/*
 * Draws scenes into a surface in memory through SDL's software renderer. create() makes the
 * surface, the SDL renderer and the Renderer in that order, each built on the one before, and the
 * destructor takes them down in reverse. When a step fails, the same destructor cleans up,
 * skipping what was never made.
 */
#include "platform/backends/headless/OffscreenTarget.h"

#include <SDL.h>

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    // The upper bound limits a frame to 16384 x 16384 pixels of 4 bytes, 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return fail("render: bad frame size " + std::to_string(width) + "x" + std::to_string(height));
    std::unique_ptr<OffscreenTarget> t(new OffscreenTarget());
    t->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!t->surface_) return fail(std::string("render: no memory for an offscreen frame: ") + SDL_GetError());
    t->sdl_ = SDL_CreateSoftwareRenderer(t->surface_);
    if (!t->sdl_) return fail(std::string("render: no software renderer: ") + SDL_GetError());
    t->renderer_ = Renderer::create(t->sdl_, error);
    if (!t->renderer_) return nullptr;
    return t;
}

OffscreenTarget::~OffscreenTarget() {
    // Left to member destruction, this would go only after the SDL renderer it was made from.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

int OffscreenTarget::width() const {
    return surface_->w;
}
int OffscreenTarget::height() const {
    return surface_->h;
}

bool OffscreenTarget::shot(Scene& scene, const std::string& path, std::string* error) {
    draw(scene);
    return renderer_->savePng(path, error);
}
