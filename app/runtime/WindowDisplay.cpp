/*
 * Passes the display's calls on to an SDL window it owns. The constructor is private and open
 * returns early without a window, so the other methods use window_ without a null check.
 */
#include "app/runtime/WindowDisplay.h"

#include "platform/backends/sdl/SdlWindow.h"

WindowDisplay::WindowDisplay(std::unique_ptr<SdlWindow> window) : window_(std::move(window)) {}

WindowDisplay::~WindowDisplay() = default;

std::unique_ptr<WindowDisplay> WindowDisplay::open(int width, int height, const std::string& title,
                                                   std::string* error) {
    bool noDisplay = false;
    auto window = SdlWindow::open(width, height, title, error, &noDisplay);
    if (!window) {
        // The hint is added to the text already in *error, so error must not be null here.
        if (noDisplay) *error += "; run with --headless";
        return nullptr;
    }
    // make_unique can't reach the private constructor, hence the plain new.
    return std::unique_ptr<WindowDisplay>(new WindowDisplay(std::move(window)));
}

bool WindowDisplay::pumpEvents(Engine& engine) {
    return window_->pumpEvents(engine);
}

void WindowDisplay::present(Scene& scene) {
    window_->present(scene);
}

bool WindowDisplay::shot(Scene& scene, const std::filesystem::path& file, std::string* error) {
    // Drawn afresh and read back before it is shown, so the file holds exactly this frame.
    window_->renderer().draw(scene);
    return window_->savePng(file.string(), error);
}
