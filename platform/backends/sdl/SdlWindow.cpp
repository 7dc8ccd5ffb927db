#include "platform/backends/sdl/SdlWindow.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <initializer_list>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {
bool isInvisibleDriver(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// SDL_VIDEODRIVER, set by the user, may name one driver or a comma-separated list.
bool driverAskedFor(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && driver && lowerCase(asked).find(lowerCase(driver)) != std::string::npos;
}

bool isSet(const char* name) {
    const char* value = SDL_getenv(name);
    return value && *value;
}

// Where no Wayland display can be reached (no XDG_RUNTIME_DIR for its socket, no WAYLAND_SOCKET and no
// absolute WAYLAND_DISPLAY), trying SDL's Wayland driver only makes libwayland print a line of its own about
// XDG_RUNTIME_DIR: SDL is given its drivers without that one, in its order. A choice in SDL_VIDEODRIVER
// stands.
void skipUnreachableWayland() {
#ifndef __EMSCRIPTEN__
    if (isSet("SDL_VIDEODRIVER") || isSet("XDG_RUNTIME_DIR") || isSet("WAYLAND_SOCKET")) return;
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    if (display && display[0] == '/') return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "wayland") continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
#endif
}

// Whether an X display has no GPU behind it: none of the extensions through which a GPU's OpenGL draws into
// it (DRI3, DRI2, NVIDIA's NV-GLX), as with Xvfb or a remote display. Its OpenGL is then Mesa's llvmpipe,
// which draws on the CPU with a thread per core, at several times the CPU of SDL's software renderer for the
// same frames, and maps LLVM's 55 MB. Asked on a connection of our own through the libX11 that SDL loads, so
// no X11 header or library joins the build; false (leave it to SDL) when that can't be asked.
bool x11WithoutGpu() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcasecmp(driver, "x11") != 0) return false;
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return false;
    using Open = void* (*)(const char*);
    using Query = int (*)(void*, const char*, int*, int*, int*);
    using Close = int (*)(void*);
    auto open = reinterpret_cast<Open>(SDL_LoadFunction(x11, "XOpenDisplay"));
    auto query = reinterpret_cast<Query>(SDL_LoadFunction(x11, "XQueryExtension"));
    auto close = reinterpret_cast<Close>(SDL_LoadFunction(x11, "XCloseDisplay"));
    bool withoutGpu = false;
    if (void* display = open && query && close ? open(nullptr) : nullptr) {
        withoutGpu = true;
        for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
            int opcode = 0, event = 0, error = 0;
            if (query(display, extension, &opcode, &event, &error)) withoutGpu = false;
        }
        close(display);
    }
    SDL_UnloadObject(x11);
    return withoutGpu;
#endif
}

// The renderer of the window: a GPU's, or SDL's software renderer where the display has no GPU (or there is
// no GPU renderer). The software renderer then presents through the display's shared-memory image rather
// than through an OpenGL texture (SDL's default, which would load OpenGL for it after all). A renderer asked
// for by name (SDL_RENDER_DRIVER) is SDL's choice as before.
SDL_Renderer* createRenderer(SDL_Window* window) {
    const bool software = !isSet(SDL_HINT_RENDER_DRIVER) && x11WithoutGpu();
    if (software) {
        Log::debug("window: no GPU behind the display, drawing with SDL's software renderer");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else if (SDL_Renderer* gpu =
                   SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
        return gpu;
    } else {
        Log::write(std::string("window: no GPU renderer (") + SDL_GetError() + "), drawing in software");
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}
}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(int width, int height, const std::string& title,
                                           std::string* error, bool* noDisplay) {
    auto fail = [&](const std::string& why, bool forWantOfDisplay) {
        if (error) *error = why;
        if (noDisplay) *noDisplay = forWantOfDisplay;
        return nullptr;
    };
#ifdef __EMSCRIPTEN__
    // The build run by node has no page to draw in, and SDL's video would fail there on browser objects.
    if (!EM_ASM_INT({ return typeof document != 'undefined'; }))
        return fail("window: no display available (not in a browser page)", true);
#endif
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    skipUnreachableWayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("window: no display available (") + SDL_GetError() + ")", true);
    w->ownsVideo_ = true;
    // Without a display SDL quietly picks a driver that draws into memory; a window nobody sees is no
    // window.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isInvisibleDriver(driver) && !driverAskedFor(driver))
        return fail(std::string("window: no display available (SDL found only its ") + driver + " driver)",
                    true);
#ifdef __EMSCRIPTEN__
    // A page's canvas fills the browser's window at the screen's pixel density (the size comes from the
    // canvas's style, and follows it); the game works in those pixels.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
    const Uint32 flags = SDL_WINDOW_RESIZABLE;
#endif
    w->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) return fail(std::string("window: cannot open a window (") + SDL_GetError() + ")", true);
    w->sdl_ = createRenderer(w->window_);
    if (!w->sdl_) return fail(std::string("window: no renderer: ") + SDL_GetError(), false);
    w->renderer_ = Renderer::create(w->sdl_, error);
    if (!w->renderer_) return fail(error ? *error : std::string(), false);
    return w;
}

SdlWindow::~SdlWindow() {
    if (sdl_) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdl_, &info);
        Log::debug("window: " + std::to_string(frames_) + " frames, " + std::to_string(framesDrawn_) +
                   " drawn, renderer " + (info.name ? info.name : "unknown"));
    }
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

#ifdef __EMSCRIPTEN__
int SdlWindow::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return w;
}

int SdlWindow::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return h;
}
#else
int SdlWindow::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

std::string SdlWindow::title() const {
    return SDL_GetWindowTitle(window_);
}

int SdlWindow::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}
#endif

// Mouse positions come in the window's points, which are pixels except on a high-density page.
Vec2 SdlWindow::mousePixel(int x, int y) const {
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(window_, &pointsW, &pointsH);
    const float sx = pointsW > 0 ? static_cast<float>(width()) / static_cast<float>(pointsW) : 1.0f;
    const float sy = pointsH > 0 ? static_cast<float>(height()) / static_cast<float>(pointsH) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void SdlWindow::pointer(bool down, Vec2 position) {
    if (down == queuedDown_) return;
    queuedDown_ = down;
    pending_.push_back({down, position});
}

void SdlWindow::handle(const SDL_Event& e) {
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // A release that happens elsewhere never reaches us; end the press rather than leave it held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                finger_ = -1;
                pointer(false, position_);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            position_ = mousePixel(e.button.x, e.button.y);
            pointer(e.type == SDL_MOUSEBUTTONDOWN, position_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            position_ = mousePixel(e.motion.x, e.motion.y);
            break;
        case SDL_FINGERDOWN:
            if (finger_ >= 0) break;  // one finger drives the game
            finger_ = static_cast<int64_t>(e.tfinger.fingerId);
            position_ = {e.tfinger.x * w, e.tfinger.y * h};
            pointer(true, position_);
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (static_cast<int64_t>(e.tfinger.fingerId) != finger_) break;
            position_ = {e.tfinger.x * w, e.tfinger.y * h};
            if (e.type == SDL_FINGERUP) {
                finger_ = -1;
                pointer(false, position_);
            }
            break;
        default:
            break;
    }
}

bool SdlWindow::pumpEvents(Engine& engine) {
    ++frames_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (engine.screenWidth() != width() || engine.screenHeight() != height())
        engine.setScreenSize(width(), height());
    // One change per frame, so a quick tap is still seen held for a frame before its release.
    Vec2 at = position_;
    if (!pending_.empty()) {
        down_ = pending_.front().down;
        at = pending_.front().position;
        pending_.pop_front();
    }
    engine.input().setPointer(down_, at, engine.screenHeight());
    return !quit_;
}

void SdlWindow::present(Scene& scene) {
    renderer_->draw(scene);
    SDL_RenderPresent(sdl_);
    ++framesDrawn_;
}
