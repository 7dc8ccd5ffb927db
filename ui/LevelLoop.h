#pragma once
#include "game/DeviceClass.h"

// What the game's controls ask of the level loop: go on, try again, and the little they show of it. The game
// controller implements it; the scene's builder hands it to the controls.
class LevelLoop {
  public:
    virtual void nextLevel() = 0;
    // The level again after a defeat, with the army as it stood when the fight began.
    virtual void retryLevel() = 0;
    // The defeat was taken: the next fight is a retry.
    virtual void markLevelFailed() = 0;
    virtual bool fightRunning() const = 0;
    virtual DeviceClass deviceClass() const = 0;

  protected:
    ~LevelLoop() = default;
};
