#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Painter.h"

struct SDL_Renderer;
class Camera;
class GameObject;
class Scene;

// Draws a scene into an SDL renderer: the main camera's background, then the world's sprites and texts
// sorted by (sorting layer, sortingOrder, creation order), then the canvases' widgets on top. The scene is
// laid out for the engine's screen size and stretched to the target's pixel size. Main thread only.
class Renderer {
  public:
    // nullptr with *error set (one line) when the fonts cannot be found. The SDL renderer is not owned and
    // must outlive this.
    static std::unique_ptr<Renderer> create(SDL_Renderer* target, std::string* error);

    void draw(Scene& scene);
    // Writes what the target holds now as a PNG; false with *error set when reading or writing fails.
    bool savePng(const std::string& path, std::string* error) const;
    Painter& painter() { return *painter_; }

    // How far on top an object is drawn: its own drawn sprites and texts, or else its descendants'; among
    // equal keys the deeper object ranks higher, so a child beats the parent it is drawn over. -1 when
    // nothing of it is drawn. Needs no renderer: a scene hands it to PhysicsWorld::setPickOrder so that its
    // ray casts find what is drawn on top first.
    static int64_t drawKey(const GameObject& obj);

  private:
    explicit Renderer(std::unique_ptr<Painter> painter) : painter_(std::move(painter)) {}
    void drawWorld(Scene& scene, const Camera& cam);
    void drawCanvases(Scene& scene);

    std::unique_ptr<Painter> painter_;
};
