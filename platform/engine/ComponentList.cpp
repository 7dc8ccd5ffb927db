#include "platform/engine/ComponentList.h"

#include <algorithm>

#include "platform/engine/Component.h"

namespace {
// Where a walk over the objects meets the component: its object's creation, then its place on the object.
struct WalkOrder {
    uint64_t object;
    size_t slot;
    auto operator<=>(const WalkOrder&) const = default;
};
WalkOrder walkOrder(const Component& c) {
    return {c.gameObject().creationIndex(), c.slotOnObject()};
}
}  // namespace

uint64_t ComponentList::objectOrder(const Component& c) {
    return c.gameObject().creationIndex();
}

size_t ComponentList::slotOf(const Component& c) const {
    WalkOrder key = walkOrder(c);
    auto it =
        std::lower_bound(items_.begin(), items_.end(), key,
                         [](const Component* item, const WalkOrder& k) { return walkOrder(*item) < k; });
    return static_cast<size_t>(it - items_.begin());
}

bool ComponentList::contains(const Component& component) const {
    size_t slot = slotOf(component);
    return slot < items_.size() && items_[slot] == &component;
}

void ComponentList::add(Component& component) {
    size_t slot = slotOf(component);
    if (slot < items_.size() && items_[slot] == &component) return;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(slot), &component);
    if (slot < cursor_) ++cursor_;
}

void ComponentList::remove(Component& component) {
    size_t slot = slotOf(component);
    if (slot >= items_.size() || items_[slot] != &component) return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(slot));
    if (slot < cursor_) --cursor_;
}
