#pragma once
#include <memory>
#include <string>

#include "app/runtime/Display.h"

class SdlWindow;

// The desktop window: every frame is drawn and shown; a shot saves what the window shows.
class WindowDisplay : public Display {
  public:
    // nullptr with *error set when no window can be opened (no display: the line suggests --headless).
    static std::unique_ptr<WindowDisplay> open(int width, int height, const std::string& title,
                                               std::string* error);
    ~WindowDisplay() override;

    bool windowed() const override { return true; }
    bool pumpEvents(Engine& engine) override;
    void present(Scene& scene) override;
    bool shot(Scene& scene, const std::filesystem::path& file, std::string* error) override;

  private:
    explicit WindowDisplay(std::unique_ptr<SdlWindow> window);
    std::unique_ptr<SdlWindow> window_;
};
