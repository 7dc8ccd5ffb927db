/*
 * Turns a sketch into a small tree of images: the side's disc and ring at the back, then a turned
 * "figure" group with one image per sketch part. Parts are sorted by drawing order, moved from
 * their hand's origin to the figure's centre and scaled from sketch units to canvas units. The
 * returned group is the root of it all, placed at the point the caller gave.
 */
#include "content/PortraitKit.h"

#include <algorithm>

#include "content/ShapeKit.h"
#include "content/WidgetKit.h"
#include "platform/engine/GameObject.h"
#include "platform/widgets/Image.h"

namespace {

// A rounded box's corner radius is in drawing units: sketch units become canvas units.
Shape inCanvasUnits(Shape shape, float pixels) {
    // This radius is a length, so it must grow with the drawing: 0.12 at 200 pixels per unit
    // becomes 24. The shape is a copy, so the sketch keeps its own value.
    if (shape.kind == Shape::Kind::RoundedBox) shape.radius *= pixels;
    return shape;
}

}  // namespace

GameObject* PortraitKit::draw(WidgetKit& kit, GameObject* parent, const Sketch& sketch, Vec2 at, float pixels,
                              Color team) {
    GameObject* g = kit.group(parent, "portrait", {}, at);
    float base = Sketch::bodyRadius * 2 * pixels;
    kit.image(g, "teamDisc", WidgetKit::at({}, {}, {base * 1.35f, base * 1.35f}, team.withAlpha(0.45f)),
              Shape::circle());
    kit.image(g, "teamRing", WidgetKit::at({}, {}, {base * 1.5f, base * 1.5f}, team), Shape::ring(0.14f));
    // The arena's fighter faces +x; on a card it faces up.
    GameObject* figure = kit.group(g, "figure");
    figure->transform().setLocalRotation(90);
    Color shade{team.r * 0.8f, team.g * 0.8f, team.b * 0.8f, 1};
    // Pointers are sorted instead of parts because the sketch is const; parts of equal order stay
    // in the order they were added.
    std::vector<const SketchPart*> ordered;
    for (const SketchPart& p : sketch.parts) ordered.push_back(&p);
    // Widgets draw in the order they are made: the sketch's drawing order first.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const SketchPart* a, const SketchPart* b) { return a->look.order < b->look.order; });
    for (const SketchPart* p : ordered) {
        // Weapon parts are stored relative to their hand, body parts relative to the centre.
        Vec2 origin = p->group == SketchGroup::WeaponR   ? sketch.weaponR
                      : p->group == SketchGroup::WeaponL ? sketch.weaponL
                                                         : Vec2{};
        Vec2 c{(origin.x + p->look.at.x) * pixels, (origin.y + p->look.at.y) * pixels};
        Image* image = kit.image(figure, "part", WidgetKit::at({}, c, p->look.size * pixels, p->look.color),
                                 inCanvasUnits(p->look.shape, pixels));
        image->gameObject().transform().setLocalRotation(p->look.rotation);
        if (p->outlineWidth > 0) {
            image->outlineWidth = p->outlineWidth * pixels;
            image->outlineColor = p->teamOutline ? shade : p->outline;
        }
    }
    return g;
}
