#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class Component;

// The components of a scene that take one kind of per-frame callback (update, fixedUpdate), kept while they
// are live, in the order a walk over the scene's objects would meet them: objects in creation order, the
// components of each in the order they were added. So a frame costs what is live, not what exists.
//
// A pass may run while components join and leave the list (a callback enables an object, destroys one,
// adds a component): it meets every component that is in the list when the walk reaches its place, and none
// of an object created after the pass began - as the walk over all objects would.
class ComponentList {
  public:
    // Sorted insert; a component already in the list stays once.
    void add(Component& component);
    // Harmless for one that is not in the list.
    void remove(Component& component);
    bool contains(const Component& component) const;
    size_t size() const { return items_.size() - holes_; }

    // Calls visit(component) in list order for every component whose object was created before
    // createdBefore (the scene's creation count when the pass began). Not reentrant.
    template <class Visit>
    void pass(uint64_t createdBefore, Visit visit) {
        compact();
        for (cursor_ = 0; cursor_ < items_.size();) {
            Item& item = items_[cursor_++];
            if (item.order.object >= createdBefore) break;  // the rest were created during the pass
            if (item.component) visit(*item.component);
        }
        cursor_ = 0;
    }

  private:
    // Where a walk over the objects meets a component: its object's creation, then its place on the object.
    struct Order {
        uint64_t object;
        size_t slot;
        auto operator<=>(const Order&) const = default;
    };
    // A removed component leaves a hole that keeps its place until the next pass closes it, so removing is
    // cheap even from the middle of a long list (projectiles die in any order).
    struct Item {
        Order order;
        Component* component;  // nullptr: a hole
    };
    static Order orderOf(const Component& c);
    size_t slotOf(Order order) const;  // the first item at or after order
    void compact();

    std::vector<Item> items_;
    size_t holes_ = 0;
    size_t cursor_ = 0;  // while a pass runs: the item it visits next; kept in place by add
};
