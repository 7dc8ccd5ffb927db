#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"
#include "platform/widgets/Widget.h"

class Button;
class CanvasIndex;
class Scene;

// The root of a screen-space UI: widgets are components on objects below it. The canvas is laid out at a
// reference resolution of 1080 x 1920 canvas units, scaled to fit the screen (scale = min(w / 1080,
// h / 1920)), so it covers screen / scale canvas units, centred on the screen. Its own transform is not used.
// Canvases draw by sortingOrder, then in creation order, each one's widgets in hierarchy order (children
// after parents); presses go the other way, so the canvas drawn last takes the finger first.
class Canvas : public Component {
  public:
    static constexpr float referenceWidth = 1080, referenceHeight = 1920;
    ~Canvas() override;
    void onAttach() override;  // enters the scene's CanvasIndex

    int sortingOrder = 0;  // higher: drawn above, and pressed before, canvases of lower order

    static float scaleFor(int screenWidth, int screenHeight);
    float scale() const;  // screen pixels per canvas unit
    Vec2 area() const;    // the canvas's size in canvas units
    CanvasPlacement rootPlacement() const { return {{}, 0, {1, 1}, area()}; }
    // Canvas points are canvas units from the screen centre, y up; screen points pixels from bottom-left.
    Vec2 canvasToScreen(Vec2 canvasPoint) const;
    Vec2 screenToCanvas(Vec2 screen) const;

    // Installed by the app as engine.inputPhase. A press goes to the topmost visible widget under the
    // pointer that is a raycast target (an invisible blocker swallows it) and marks the press as on the UI;
    // the button it belongs to (itself or an ancestor) is held. A release over the same button clicks it.
    static void dispatchPointer(Scene& scene);
    // Every widget under a canvas, visible or not, in drawing order.
    static std::vector<Widget*> allWidgets(Scene& scene);

    struct Placed {
        Widget* widget;
        CanvasPlacement placement;
    };
    // The widgets that are drawn (active objects, enabled widgets), in order, with their placements.
    static std::vector<Placed> placedWidgets(Scene& scene);
    // The topmost visible raycast target at a screen point, or nullptr.
    static Widget* widgetAt(Scene& scene, Vec2 screen);

  private:
    static Button* buttonOf(const CanvasIndex& index, Widget* widget);
    bool indexed_ = false;
};
