#pragma once
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "platform/engine/GameObject.h"

// References the scene's builder must have set: managers, scene objects, templates. A missing one is a
// programmer error, not a game state: it is logged ("missing NAME"), debug builds stop at an assert, and
// release builds throw WiringError, which ends only the current engine callback (the engine logs it).
// The start-up sequence is the exception: it reports a missing reference as its failed step and goes on.
class WiringError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

[[noreturn]] void missingWiring(const char* what);

template <class T>
T& wired(T* p, const char* what) {
    if (p == nullptr) missingWiring(what);
    return *p;
}

// Checks several references at the top of an operation that uses them all.
inline void requireWired(std::initializer_list<std::pair<const void*, const char*>> refs) {
    for (const auto& [p, what] : refs)
        if (p == nullptr) missingWiring(what);
}

// A part the builder may leave out (a panel's rays, a hand of the tutorial, a button a layout lacks):
// switching a missing one does nothing.
inline void setActiveIfWired(GameObject* part, bool active) {
    if (part) part->setActive(active);
}
