#pragma once
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"
#include "platform/render/PixelFrame.h"

class Canvas;
class Painter;

// A rectangle in screen pixels, origin at the bottom-left corner, y up.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 centre() const { return {x + width / 2, y + height / 2}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// Where a widget sits in its canvas: canvas units from the canvas centre, y up. size is the unscaled rect;
// scale and rotation are those of the object and its parents below the canvas.
struct CanvasPlacement {
    Vec2 pivot;
    float rotation = 0;
    Vec2 scale{1, 1};
    Vec2 size;
};

// How a widget is drawn this frame: its frame in target pixels, its accumulated scale and the pixels per
// canvas unit of the target.
struct WidgetFrame {
    PixelFrame frame;
    Vec2 scale{1, 1};
    float canvasPixels = 1;
    // Pixels per canvas unit for lengths that do not stretch (corner radii, outline widths).
    float unitPixels() const;
};

// A rectangle of a screen-space canvas, a component on an object under a Canvas. Its centre sits at
// `anchor` within the parent's rect (-1..1 per axis, 0 = centre, (0, 1) = top centre) plus the object's
// local position in canvas units; the object's scale scales it and its children. The parent's rect is the
// nearest ancestor widget's, or the canvas's; a plain object in between passes it on, moved and scaled.
class Widget : public Component {
  public:
    ~Widget() override;
    Vec2 size{100, 100};  // canvas units at scale 1
    Vec2 anchor{0, 0};
    bool raycastTarget = true;  // takes (and so blocks) presses

    // Active in the hierarchy, enabled, under a canvas, with a non-zero world scale. Transparency does not
    // count: a transparent image is still there and still takes presses.
    bool isVisible() const;
    // The axis-aligned bounds of the drawn widget in screen pixels (bottom-left origin).
    ScreenRect screenRect() const;
    // Whether a screen point (bottom-left origin) falls on the widget, turned as it is drawn.
    bool containsScreenPoint(Vec2 screen) const;
    CanvasPlacement placement() const;
    Canvas* canvas() const;  // nullptr when not under a canvas

    // Where any object under a canvas sits, widget or plain: its pivot in canvas units from the canvas
    // centre. Object transforms leave out the anchors of the widgets above, so this, not the world position,
    // is where the object is drawn. nullopt when the object is not under a canvas.
    static std::optional<CanvasPlacement> placementOf(const GameObject& obj);
    static Canvas* canvasOf(const GameObject& obj);

    // The placement of an object under a parent placement: a widget's own rect, a plain object's pass-on.
    static CanvasPlacement childPlacement(const CanvasPlacement& parent, const GameObject& obj);
    static bool contains(const CanvasPlacement& p, Vec2 canvasPoint);

    // Draws the widget; children are drawn after it by the renderer.
    virtual void draw(Painter& painter, const WidgetFrame& at) {
        (void)painter;
        (void)at;
    }

    // Enters the scene's CanvasIndex (an override must do the same).
    void onAttach() override;

  protected:
    bool indexed_ = false;  // in the scene's CanvasIndex, which it leaves when destroyed
};
