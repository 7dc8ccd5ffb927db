#pragma once
#include <filesystem>
#include <string>

class Engine;
class Scene;

// Where a run's frames go: a desktop window (drawn and shown every frame, its events feed the pointer) or
// nothing at all (headless: a frame is drawn only when a shot asks for it). Main thread only.
class Display {
  public:
    virtual ~Display() = default;

    // True for a window: frames then run in real time.
    virtual bool windowed() const = 0;
    // Feeds this frame's window events to the engine (pointer, size changes). False once the window was
    // asked to close.
    virtual bool pumpEvents(Engine& engine) = 0;
    // Draws the scene and shows it; headless displays draw nothing here.
    virtual void present(Scene& scene) = 0;
    // Writes the scene as it looks now as a PNG; false with *error set when that fails.
    virtual bool shot(Scene& scene, const std::filesystem::path& file, std::string* error) = 0;
};
