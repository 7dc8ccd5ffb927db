/*
 * Turns part descriptions into scene objects with a sprite, and supplies the colours and tile
 * shape such parts use. A part is normally filled in by part and handed to sprite, after which
 * outline can be applied to the object returned. The functions hold no state.
 */
#include "content/ShapeKit.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Scene.h"
#include "platform/render/SpriteRenderer.h"

// The position is local to the parent, with depth 0; what lies in front is set by the layer and
// the part's order.
GameObject* ShapeKit::sprite(Scene& scene, GameObject* parent, const std::string& name, const PartLook& part,
                             const std::string& layer) {
    GameObject* obj = scene.createObject(name, parent);
    obj->transform().setLocalPosition({part.at.x, part.at.y, 0});
    obj->transform().setLocalRotation(part.rotation);
    auto* r = obj->addComponent<SpriteRenderer>();
    r->shape = part.shape;
    r->size = part.size;
    r->color = part.color;
    r->sortingLayer = layer;
    r->sortingOrder = part.order;
    return obj;
}

PartLook ShapeKit::part(Shape shape, Vec2 size, Vec2 at, Color color, int order, float rotation) {
    PartLook p;
    p.shape = std::move(shape);
    p.size = size;
    p.at = at;
    p.color = color;
    p.order = order;
    p.rotation = rotation;
    return p;
}

// Scales toward black: 0.5 at the default factor becomes 0.31. Nothing is clamped, so a factor
// above 1 can push channels past 1.
Color ShapeKit::darker(Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

// Moves each channel a share of its way to white: 0.2 at the default amount becomes 0.2 + 0.8 *
// 0.35 = 0.48. Alpha is kept.
Color ShapeKit::lighter(Color c, float amount) {
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

// Does nothing for a null object or one without a sprite.
void ShapeKit::outline(GameObject* obj, Color color, float width) {
    if (auto* r = obj ? obj->getComponent<SpriteRenderer>() : nullptr) {
        r->outlineColor = color;
        r->outlineWidth = width;
    }
}

Shape ShapeKit::roundedTile(float cornerFraction) {
    std::vector<Vec2> corners;
    float r = cornerFraction, inner = 0.5f - r;
    // Listed counter-clockwise from the upper right, matching the quarter turn each q adds below;
    // another order would make the outline cross itself.
    const Vec2 centres[] = {{inner, inner}, {-inner, inner}, {-inner, -inner}, {inner, -inner}};
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k <= 6; ++k) {
            // Seven points per corner, 15 degrees apart. With a fraction of 0.2 the first is (0.3
            // + 0.2, 0.3) = (0.5, 0.3). At 0.5 the centres meet and the tile becomes a circle.
            float a =
                (static_cast<float>(q) * 90 + static_cast<float>(k) * 15) * std::numbers::pi_v<float> / 180;
            corners.push_back({centres[q].x + r * std::cos(a), centres[q].y + r * std::sin(a)});
        }
    return Shape::convex(std::move(corners));
}
