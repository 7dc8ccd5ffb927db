/*
 * Keeps items sorted by object creation and slot, so that lookups are binary searches, and lets a
 * running pass survive changes: removal only blanks an item, insertion shifts the cursor, and
 * compact drops the blanks as the next pass begins.
 */
#include "platform/engine/ComponentList.h"

#include <algorithm>

#include "platform/engine/Component.h"

ComponentList::Order ComponentList::orderOf(const Component& c) {
    return {c.gameObject().creationIndex(), c.slotOnObject()};
}

size_t ComponentList::slotOf(Order order) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), order,
                               [](const Item& item, const Order& o) { return item.order < o; });
    return static_cast<size_t>(it - items_.begin());
}

bool ComponentList::contains(const Component& component) const {
    size_t slot = slotOf(orderOf(component));
    return slot < items_.size() && items_[slot].component == &component;
}

void ComponentList::add(Component& component) {
    Order order = orderOf(component);
    // The common case: the newest object's component goes last.
    size_t slot = items_.empty() || items_.back().order < order ? items_.size() : slotOf(order);
    if (slot < items_.size() && items_[slot].order == order) {
        if (!items_[slot].component) --holes_;  // its own hole, from an earlier removal
        items_[slot].component = &component;
        return;
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(slot), Item{order, &component});
    // Without this shift the pass would visit an item twice. With the cursor at 3 and an insert at
    // 1, the item just visited moves from 2 to 3, so the cursor must become 4.
    if (slot < cursor_) ++cursor_;
}

void ComponentList::remove(Component& component) {
    size_t slot = slotOf(orderOf(component));
    if (slot >= items_.size() || items_[slot].component != &component) return;
    items_[slot].component = nullptr;
    ++holes_;
}

void ComponentList::compact() {
    if (holes_ == 0) return;
    std::erase_if(items_, [](const Item& item) { return item.component == nullptr; });
    holes_ = 0;
}
