/*
 * Keeps, for one scene, a sorted list of canvases and a map from each object to the canvas,
 * widgets and buttons on it. Both add overloads create the object's entry on demand, and both
 * remove overloads erase it once it holds neither a canvas nor a widget. Lookups use find rather
 * than operator[], so asking about a plain object leaves the map as it was.
 */
#include "platform/widgets/CanvasIndex.h"

#include <algorithm>

#include "platform/engine/Scene.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"

namespace {
// Two canvases on one object share a creation index, so their slots decide and the order stays
// strict.
bool before(const Canvas* a, const Canvas* b) {
    uint64_t x = a->gameObject().creationIndex(), y = b->gameObject().creationIndex();
    return x != y ? x < y : a->slotOnObject() < b->slotOnObject();
}
// widgetsOn returns a reference, so the empty result has to outlive the call.
const std::vector<Widget*> none;
}  // namespace

CanvasIndex& CanvasIndex::of(Scene& scene) {
    return scene.context<CanvasIndex>();
}

void CanvasIndex::add(Canvas& canvas) {
    // Inserting at the upper bound keeps the list sorted without a later sort.
    canvases_.insert(std::upper_bound(canvases_.begin(), canvases_.end(), &canvas, before), &canvas);
    OnObject& on = objects_[&canvas.gameObject()];
    if (!on.canvas) on.canvas = &canvas;
}

void CanvasIndex::remove(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    auto it = objects_.find(&canvas.gameObject());
    if (it == objects_.end() || it->second.canvas != &canvas) return;
    it->second.canvas = nullptr;
    for (Canvas* other : canvases_)  // a second canvas on the object takes over
        if (&other->gameObject() == &canvas.gameObject()) {
            it->second.canvas = other;
            break;
        }
    if (!it->second.canvas && it->second.widgets.empty()) objects_.erase(it);
}

void CanvasIndex::add(Widget& widget, Button* asButton) {
    OnObject& on = objects_[&widget.gameObject()];
    on.widgets.push_back(&widget);
    if (asButton) on.buttons.push_back(asButton);
}

void CanvasIndex::remove(Widget& widget) {
    auto it = objects_.find(&widget.gameObject());
    if (it == objects_.end()) return;
    std::erase(it->second.widgets, &widget);
    // The widget's destructor calls this when the derived part is already gone, so the button is
    // found by address, not by a cast.
    std::erase_if(it->second.buttons, [&](const Button* b) { return b == &widget; });
    if (!it->second.canvas && it->second.widgets.empty()) objects_.erase(it);
}

Canvas* CanvasIndex::canvasOn(const GameObject& object) const {
    auto it = objects_.find(&object);
    return it == objects_.end() ? nullptr : it->second.canvas;
}

const std::vector<Widget*>& CanvasIndex::widgetsOn(const GameObject& object) const {
    auto it = objects_.find(&object);
    return it == objects_.end() ? none : it->second.widgets;
}

Button* CanvasIndex::buttonOn(const GameObject& object) const {
    auto it = objects_.find(&object);
    return it == objects_.end() || it->second.buttons.empty() ? nullptr : it->second.buttons.front();
}
