/*
 * Turns the object hierarchy into rectangles on a canvas, for drawing and for hit tests.
 * placementOf finds the nearest canvas through the CanvasIndex and composes childPlacement from
 * there down to the object; screenRect and containsScreenPoint build on that result and let the
 * canvas convert between its units and screen pixels. No placement is cached, so each query walks
 * the parents again.
 */
#include "platform/widgets/Widget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CanvasIndex.h"

namespace {
// Turns counter-clockwise with y up: {1, 0} by 90 degrees gives about {0, 1}.
Vec2 turn(Vec2 v, float degrees) {
    float a = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

float WidgetFrame::unitPixels() const {
    // A scale of {2, 0.5} at 3 pixels per unit gives 1.5, so the stretched axis does not inflate
    // radii.
    return canvasPixels * std::min(std::abs(scale.x), std::abs(scale.y));
}

CanvasPlacement Widget::childPlacement(const CanvasPlacement& parent, const GameObject& obj) {
    const std::vector<Widget*>& widgets = CanvasIndex::of(obj.scene()).widgetsOn(obj);
    // When an object carries several widgets, the first one added sets its anchor and size.
    const Widget* w = widgets.empty() ? nullptr : widgets.front();
    Vec2 anchor = w ? w->anchor : Vec2{};
    Vec3 local = obj.transform().localPosition();
    Vec3 localScale = obj.transform().localScale();
    // The offset is in the parent's unscaled units: anchor 1 in a parent 400 wide gives 200 before
    // the local position is added. The parent's scale and then its rotation are applied below.
    Vec2 offset{anchor.x * parent.size.x / 2 + local.x, anchor.y * parent.size.y / 2 + local.y};
    CanvasPlacement p;
    p.pivot = parent.pivot + turn({offset.x * parent.scale.x, offset.y * parent.scale.y}, parent.rotation);
    p.rotation = parent.rotation + obj.transform().localRotation();
    p.scale = {parent.scale.x * localScale.x, parent.scale.y * localScale.y};
    p.size = w ? w->size : parent.size;
    return p;
}

bool Widget::contains(const CanvasPlacement& p, Vec2 canvasPoint) {
    if (p.scale.x == 0 || p.scale.y == 0) return false;
    // Undoes the placement in reverse order, shift, rotation, then scale, which is why a zero
    // scale had to be turned away first.
    Vec2 local = turn(canvasPoint - p.pivot, -p.rotation);
    local = {local.x / p.scale.x, local.y / p.scale.y};
    return std::abs(local.x) <= p.size.x / 2 && std::abs(local.y) <= p.size.y / 2;
}

Widget::~Widget() {
    if (indexed_) CanvasIndex::of(scene()).remove(*this);
}

void Widget::onAttach() {
    CanvasIndex::of(scene()).add(*this, nullptr);
    indexed_ = true;
}

Canvas* Widget::canvasOf(const GameObject& obj) {
    const CanvasIndex& index = CanvasIndex::of(obj.scene());
    for (const GameObject* o = &obj; o; o = o->parent())
        if (Canvas* c = index.canvasOn(*o)) return c;
    return nullptr;
}

Canvas* Widget::canvas() const {
    return canvasOf(gameObject());
}

// Placements compose from the canvas down, so walk up first and apply on the way back.
std::optional<CanvasPlacement> Widget::placementOf(const GameObject& obj) {
    Canvas* c = canvasOf(obj);
    if (!c) return std::nullopt;
    std::vector<const GameObject*> chain;
    // The canvas's own object stays out of the chain, so its transform does not affect the result.
    for (const GameObject* o = &obj; o && o != &c->gameObject(); o = o->parent()) chain.push_back(o);
    CanvasPlacement p = c->rootPlacement();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = childPlacement(p, **it);
    return p;
}

CanvasPlacement Widget::placement() const {
    return placementOf(gameObject()).value_or(CanvasPlacement{{}, 0, {1, 1}, size});
}

bool Widget::isVisible() const {
    if (!isActiveAndEnabled() || !canvas()) return false;
    Vec3 s = transform().lossyScale();
    return s.x != 0 && s.y != 0;
}

ScreenRect Widget::screenRect() const {
    Canvas* c = canvas();
    if (!c) return {};
    CanvasPlacement p = placement();
    // Rotation can make any corner the outermost, so all four are measured.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}}) {
        Vec2 local{corner.x * p.size.x / 2 * p.scale.x, corner.y * p.size.y / 2 * p.scale.y};
        Vec2 screen = c->canvasToScreen(p.pivot + turn(local, p.rotation));
        minX = std::min(minX, screen.x), maxX = std::max(maxX, screen.x);
        minY = std::min(minY, screen.y), maxY = std::max(maxY, screen.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool Widget::containsScreenPoint(Vec2 screen) const {
    Canvas* c = canvas();
    return c && contains(placement(), c->screenToCanvas(screen));
}
