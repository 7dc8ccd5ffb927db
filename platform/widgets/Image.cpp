/*
 * Paints an image from back to front: soft shadow, outline, darker lip, then face. draw hands
 * drawBody the resting state, with no press depth and full tint, and drawBody derives each layer's
 * frame from the widget's own.
 */
#include "platform/widgets/Image.h"

#include "platform/render/Painter.h"

namespace {
Color darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
}  // namespace

void Image::draw(Painter& painter, const WidgetFrame& at) {
    drawBody(painter, at, 0, 1);
}

// The face takes the widget's rect less the lip; the lip shows below it.
void Image::drawBody(Painter& painter, const WidgetFrame& at, float pressDepth, float tint) {
    if (color.a <= 0 && outlineWidth <= 0) return;
    const float unit = at.unitPixels();
    // The lip follows the vertical scale, while radii and outlines use the smaller of the two
    // scales.
    const float lip = bottomEdge * at.canvasPixels * std::abs(at.scale.y);
    PixelFrame face = at.frame;
    face.size.y -= lip;
    // With a lip of 20 pixels the face sits 10 above the widget's centre at rest and 10 below it
    // at pressDepth 1, exactly over the base.
    face = face.shifted({0, lip / 2 - lip * pressDepth});
    PixelFrame base = at.frame;
    base.size.y -= lip;
    base = base.shifted({0, -lip / 2});

    if (shadowSoftness > 0) {
        float blur = shadowSoftness * unit;
        PixelFrame shadow = base.grown(blur / 2).shifted({shadowOffset.x * unit, shadowOffset.y * unit});
        float radius = shape.kind == Shape::Kind::RoundedBox ? shape.radius * unit : 0;
        painter.softBox(shadow, radius, blur, shadowColor.withAlpha(shadowColor.a * color.a));
    }
    // One outline encloses face and lip, so its height shrinks by the part of the lip the press
    // has covered.
    painter.outline(shape,
                    lip > 0 ? PixelFrame{(face.centre + base.centre) * 0.5f,
                                         {face.size.x, face.size.y + lip * (1 - pressDepth)},
                                         face.rotation}
                            : face,
                    outlineColor.withAlpha(outlineColor.a * color.a), unit, outlineWidth * unit);
    if (lip > 0) painter.shape(shape, base, Paint::solid(darker(color, edgeDarkening)), unit);
    Paint paint = Paint::solid(darker(color, tint));
    if (material && material->kind() == Material::Kind::VerticalGradient)
        paint = Paint{material->color("_Color"), material->color("_Color2")}.times(darker(color, tint));
    else if (material)
        paint = paint.times(material->color("_Color"));
    painter.shape(shape, face, paint, unit);
}
