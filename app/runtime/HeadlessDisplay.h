#pragma once
#include <memory>

#include "app/runtime/Display.h"

class OffscreenTarget;

// No window: a frame is drawn only for a shot, offscreen at the screen size. The offscreen target is made
// at the first shot, so runs without shots never pay for it.
class HeadlessDisplay : public Display {
  public:
    HeadlessDisplay();
    ~HeadlessDisplay() override;

    bool windowed() const override { return false; }
    bool pumpEvents(Engine&) override { return true; }
    void present(Scene&) override {}
    bool shot(Scene& scene, const std::filesystem::path& file, std::string* error) override;

  private:
    std::unique_ptr<OffscreenTarget> target_;
};
