#pragma once
#include <unordered_map>
#include <vector>

#include "platform/engine/Ref.h"

class Button;
class Canvas;
class GameObject;
class Scene;
class Widget;

// Which components of one scene make its screen-space UI: every canvas, and the widgets (buttons among
// them) of each object. The components enter it as they are added to their objects and leave it as they are
// destroyed, so finding the UI takes no search through the scene and no dynamic_cast. Also holds the
// buttons a press is holding. Main thread only.
class CanvasIndex {
  public:
    static CanvasIndex& of(Scene& scene);

    void add(Canvas& canvas);
    void remove(Canvas& canvas);
    void add(Widget& widget, Button* asButton);
    void remove(Widget& widget);

    // Every canvas, in the order of its object's creation (then of its place on the object).
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // The first canvas on the object, or nullptr.
    Canvas* canvasOn(const GameObject& object) const;
    // The object's widgets in the order they were added; empty for most objects.
    const std::vector<Widget*>& widgetsOn(const GameObject& object) const;
    // The first button on the object, or nullptr.
    Button* buttonOn(const GameObject& object) const;

    std::vector<Ref<Button>> held;  // pressed and not yet released

  private:
    struct OnObject {
        std::vector<Widget*> widgets;
        std::vector<Button*> buttons;
        Canvas* canvas = nullptr;
    };
    std::vector<Canvas*> canvases_;
    std::unordered_map<const GameObject*, OnObject> objects_;
};
