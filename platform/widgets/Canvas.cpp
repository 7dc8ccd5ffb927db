#include "platform/widgets/Canvas.h"
#include "platform/engine/Callback.h"

#include <algorithm>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Button.h"

namespace {
std::vector<Canvas*> canvases(Scene& scene) {
    std::vector<Canvas*> out;
    for (auto& obj : scene.objects()) {
        if (obj->markedForDestroy()) continue;
        if (auto* c = obj->getComponent<Canvas>()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void collect(GameObject& obj, std::vector<Widget*>& out) {
    for (auto& comp : obj.components())
        if (auto* w = dynamic_cast<Widget*>(comp.get())) out.push_back(w);
    for (GameObject* child : obj.children())
        if (!child->getComponent<Canvas>()) collect(*child, out);
}

void place(GameObject& obj, const CanvasPlacement& parent, std::vector<Canvas::Placed>& out) {
    if (!obj.activeSelf()) return;
    CanvasPlacement p = Widget::childPlacement(parent, obj);
    for (auto& comp : obj.components())
        if (auto* w = dynamic_cast<Widget*>(comp.get()); w && w->enabled()) out.push_back({w, p});
    for (GameObject* child : obj.children())
        if (!child->getComponent<Canvas>()) place(*child, p, out);
}
}  // namespace

float Canvas::scaleFor(int screenWidth, int screenHeight) {
    float s = std::min(screenWidth / referenceWidth, screenHeight / referenceHeight);
    return s > 0 ? s : 1e-3f;  // a minimised window has no size; keep the sums finite
}

float Canvas::scale() const {
    return scaleFor(engine().screenWidth(), engine().screenHeight());
}

Vec2 Canvas::area() const {
    float s = scale();
    return {engine().screenWidth() / s, engine().screenHeight() / s};
}

Vec2 Canvas::canvasToScreen(Vec2 p) const {
    float s = scale();
    return {engine().screenWidth() / 2.0f + p.x * s, engine().screenHeight() / 2.0f + p.y * s};
}

Vec2 Canvas::screenToCanvas(Vec2 p) const {
    float s = scale();
    return {(p.x - engine().screenWidth() / 2.0f) / s, (p.y - engine().screenHeight() / 2.0f) / s};
}

std::vector<Widget*> Canvas::allWidgets(Scene& scene) {
    std::vector<Widget*> out;
    for (Canvas* c : canvases(scene)) collect(c->gameObject(), out);
    return out;
}

std::vector<Canvas::Placed> Canvas::placedWidgets(Scene& scene) {
    std::vector<Placed> out;
    for (Canvas* c : canvases(scene)) {
        if (!c->isActiveAndEnabled()) continue;
        CanvasPlacement root = c->rootPlacement();
        for (auto& comp : c->gameObject().components())
            if (auto* w = dynamic_cast<Widget*>(comp.get()); w && w->enabled()) out.push_back({w, root});
        for (GameObject* child : c->gameObject().children()) place(*child, root, out);
    }
    return out;
}

Widget* Canvas::widgetAt(Scene& scene, Vec2 screen) {
    std::vector<Placed> placed = placedWidgets(scene);
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        Widget* w = it->widget;
        if (!w->raycastTarget || !w->isVisible()) continue;
        Canvas* c = w->canvas();
        if (Widget::contains(it->placement, c->screenToCanvas(screen))) return w;
    }
    return nullptr;
}

Button* Canvas::buttonOf(Widget* widget) {
    for (GameObject* o = widget ? &widget->gameObject() : nullptr; o; o = o->parent()) {
        if (auto* b = o->getComponent<Button>()) return b;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

void Canvas::dispatchPointer(Scene& scene) {
    Input& input = scene.engine().input();
    if (input.pressedThisFrame()) {
        if (Widget* hit = widgetAt(scene, input.position())) {
            input.markPressOnUI();
            if (Button* b = buttonOf(hit); b && b->interactable) b->held_ = true;
        }
    }
    if (!input.releasedThisFrame()) return;
    Button* target = buttonOf(widgetAt(scene, input.position()));
    std::vector<Button*> released;
    for (Widget* w : allWidgets(scene))
        if (auto* b = dynamic_cast<Button*>(w); b && b->held_) released.push_back(b);
    // Clear every hold before any click runs: a click may change the UI.
    for (Button* b : released) b->held_ = false;
    for (Button* b : released)
        if (b == target && b->interactable && b->onClick)
            Callback::run("onClick", b->gameObject().name(), [b] { b->onClick(); });
}
