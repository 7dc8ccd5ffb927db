/*
 * Turns the scene's object trees into one ordered list of placed widgets, and pointer presses into
 * button clicks. Canvases are sorted first, then each tree is walked parent before child.
 * widgetAt() searches that list from its end, and buttonOf() climbs from the widget found to the
 * button that owns it. dispatchPointer() keeps held buttons in the scene's CanvasIndex between the
 * press and the release, so it has to see both frames.
 */
#include "platform/widgets/Canvas.h"
#include "platform/engine/Callback.h"

#include <algorithm>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CanvasIndex.h"

namespace {
// The canvases that count, by sortingOrder and then in creation order: the first of each object, objects
// being destroyed left out.
std::vector<Canvas*> canvases(const CanvasIndex& index) {
    std::vector<Canvas*> out;
    for (Canvas* c : index.canvases()) {
        const GameObject& obj = c->gameObject();
        if (obj.markedForDestroy() || index.canvasOn(obj) != c) continue;
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Takes inactive objects and disabled widgets too, unlike place(). A child with its own canvas is
// skipped with its whole subtree, because canvases() lists that canvas separately and its widgets
// would otherwise appear twice.
void collect(const CanvasIndex& index, GameObject& obj, std::vector<Widget*>& out) {
    for (Widget* w : index.widgetsOn(obj)) out.push_back(w);
    for (GameObject* child : obj.children())
        if (!index.canvasOn(*child)) collect(index, *child, out);
}

void place(const CanvasIndex& index, GameObject& obj, const CanvasPlacement& parent,
           std::vector<Canvas::Placed>& out) {
    // An inactive object hides its whole subtree, whereas a disabled widget below drops only
    // itself and the children are still placed.
    if (!obj.activeSelf()) return;
    CanvasPlacement p = Widget::childPlacement(parent, obj);
    for (Widget* w : index.widgetsOn(obj))
        if (w->enabled()) out.push_back({w, p});
    for (GameObject* child : obj.children())
        if (!index.canvasOn(*child)) place(index, *child, p, out);
}
}  // namespace

Canvas::~Canvas() {
    if (indexed_) CanvasIndex::of(scene()).remove(*this);
}

void Canvas::onAttach() {
    CanvasIndex::of(scene()).add(*this);
    indexed_ = true;
}

float Canvas::scaleFor(int screenWidth, int screenHeight) {
    // The smaller ratio lets the whole reference area fit: ratios of 2 and 3 give 2, and area() is
    // then larger than the reference along the second axis.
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
    // Canvas coordinates start at the screen's centre. On a 1000 by 600 screen at scale 2, (10,
    // 20) lands on (520, 340); screenToCanvas() undoes exactly this.
    return {engine().screenWidth() / 2.0f + p.x * s, engine().screenHeight() / 2.0f + p.y * s};
}

Vec2 Canvas::screenToCanvas(Vec2 p) const {
    float s = scale();
    return {(p.x - engine().screenWidth() / 2.0f) / s, (p.y - engine().screenHeight() / 2.0f) / s};
}

std::vector<Widget*> Canvas::allWidgets(Scene& scene) {
    const CanvasIndex& index = CanvasIndex::of(scene);
    std::vector<Widget*> out;
    for (Canvas* c : canvases(index)) collect(index, c->gameObject(), out);
    return out;
}

std::vector<Canvas::Placed> Canvas::placedWidgets(Scene& scene) {
    const CanvasIndex& index = CanvasIndex::of(scene);
    std::vector<Placed> out;
    for (Canvas* c : canvases(index)) {
        if (!c->isActiveAndEnabled()) continue;
        CanvasPlacement root = c->rootPlacement();
        // Widgets on the canvas's own object take the root placement as it is; childPlacement()
        // applies from its children down.
        for (Widget* w : index.widgetsOn(c->gameObject()))
            if (w->enabled()) out.push_back({w, root});
        for (GameObject* child : c->gameObject().children()) place(index, *child, root, out);
    }
    return out;
}

Widget* Canvas::widgetAt(Scene& scene, Vec2 screen) {
    std::vector<Placed> placed = placedWidgets(scene);
    // Backwards, so a higher sortingOrder wins over a lower one, a child over its parent and a
    // later sibling over an earlier one.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        Widget* w = it->widget;
        if (!w->raycastTarget || !w->isVisible()) continue;
        Canvas* c = w->canvas();
        if (Widget::contains(it->placement, c->screenToCanvas(screen))) return w;
    }
    return nullptr;
}

Button* Canvas::buttonOf(const CanvasIndex& index, Widget* widget) {
    for (GameObject* o = widget ? &widget->gameObject() : nullptr; o; o = o->parent()) {
        // Looked up before the canvas check, so a button on the canvas's own object still counts,
        // but one above the canvas doesn't.
        if (Button* b = index.buttonOn(*o)) return b;
        if (index.canvasOn(*o)) break;
    }
    return nullptr;
}

void Canvas::dispatchPointer(Scene& scene) {
    Input& input = scene.engine().input();
    CanvasIndex& index = CanvasIndex::of(scene);
    if (input.pressedThisFrame()) {
        if (Widget* hit = widgetAt(scene, input.position())) {
            // Marked for any widget hit, even when no button takes the press.
            input.markPressOnUI();
            if (Button* b = buttonOf(index, hit); b && b->interactable) {
                b->held_ = true;
                index.held.push_back(b);
            }
        }
    }
    // Comes after the press handling, so a press and release within one frame still click.
    if (!input.releasedThisFrame()) return;
    // Found before any click runs; null when the finger is on no button, and then the holds end
    // without a click.
    Button* target = buttonOf(index, widgetAt(scene, input.position()));
    std::vector<Button*> released;
    for (const Ref<Button>& b : index.held)  // a hold ends also when its button is disabled or destroyed
        if (b && b->held_ && std::find(released.begin(), released.end(), b.get()) == released.end())
            released.push_back(b.get());
    index.held.clear();
    // Clear every hold before any click runs: a click may change the UI.
    for (Button* b : released) b->held_ = false;
    // Released buttons are distinct and one at most equals target, so a release runs one click at
    // most. interactable is checked again because it may have changed during the hold.
    for (Button* b : released)
        if (b == target && b->interactable && b->onClick)
            Callback::run("onClick", b->gameObject().name(), [b] { b->onClick(); });
}
