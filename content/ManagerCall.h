#pragma once
#include <functional>

#include "flow/GameContext.h"
#include "flow/GameController.h"

// What a control calls when pressed: an operation of one of the controller's managers, reached through the
// game's controller at press time, so a control never holds a stale manager. Nothing happens while there is
// none. The game context outlives the scene.
template <class Manager>
std::function<void()> managerCall(const GameContext& game, Manager* GameController::Managers::*manager,
                                  void (Manager::*operation)()) {
    return [&game, manager, operation] {
        GameController* gm = game.controller.get();
        if (Manager* m = gm ? gm->managers().*manager : nullptr) (m->*operation)();
    };
}

// The same for an operation that takes one argument, fixed when the control is built.
template <class Manager, class Arg>
std::function<void()> managerCall(const GameContext& game, Manager* GameController::Managers::*manager,
                                  void (Manager::*operation)(Arg), Arg arg) {
    return [&game, manager, operation, arg] {
        GameController* gm = game.controller.get();
        if (Manager* m = gm ? gm->managers().*manager : nullptr) (m->*operation)(arg);
    };
}
