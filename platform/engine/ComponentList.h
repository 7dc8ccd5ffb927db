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
    size_t size() const { return items_.size(); }

    // Calls visit(component) in list order for every component whose object was created before
    // createdBefore (the scene's creation count when the pass began). Not reentrant.
    template <class Visit>
    void pass(uint64_t createdBefore, Visit visit) {
        for (cursor_ = 0; cursor_ < items_.size();) {
            Component* c = items_[cursor_++];
            if (objectOrder(*c) >= createdBefore) break;  // the rest were created during the pass
            visit(*c);
        }
        cursor_ = 0;
    }

  private:
    static uint64_t objectOrder(const Component& c);
    // The first slot whose component comes at or after c in walk order.
    size_t slotOf(const Component& c) const;

    std::vector<Component*> items_;
    size_t cursor_ = 0;  // while a pass runs: the slot it visits next; kept in place by add and remove
};
