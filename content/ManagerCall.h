#pragma once
#include <functional>

#include "game/GlobalManager.h"

// What a control calls when pressed: an operation of one of the controller's managers, reached through the
// controller at press time, so a control never holds a stale manager. Nothing happens while there is none.
template <class Manager>
std::function<void()> managerCall(Manager* GlobalManager::*manager, void (Manager::*operation)()) {
    return [manager, operation] {
        GlobalManager* gm = GlobalManager::instance.get();
        if (gm && gm->*manager) ((gm->*manager)->*operation)();
    };
}
