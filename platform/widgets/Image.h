#pragma once
#include <memory>

#include "platform/engine/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Shape.h"
#include "platform/widgets/Widget.h"

// A filled shape (a rounded panel by default) with an optional outline, soft shadow and a darker lip under
// its bottom edge. Lengths are canvas units.
class Image : public Widget {
  public:
    Color color = Color::white();
    Shape shape = Shape::roundedBox(0);  // a rounded box's radius is in canvas units
    std::shared_ptr<Material> material;  // optional: a vertical gradient over the face
    Color outlineColor{0, 0, 0, 0.25f};
    float outlineWidth = 0;
    Color shadowColor{0.05f, 0.1f, 0.2f, 0.3f};
    float shadowSoftness = 0;  // blur of the shadow; 0 = no shadow
    Vec2 shadowOffset{0, -10};
    float bottomEdge = 0;  // depth of the darker lip; 0 = flat
    float edgeDarkening = 0.72f;

    void setCornerRadius(float radius) { shape = Shape::roundedBox(radius); }
    void draw(Painter& painter, const WidgetFrame& at) override;

  protected:
    // pressDepth in 0..1 sinks the face onto its lip; tint darkens it.
    void drawBody(Painter& painter, const WidgetFrame& at, float pressDepth, float tint);
};
