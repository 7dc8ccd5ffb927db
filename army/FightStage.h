#pragma once

class GameObject;

// What the rules ask of the level loop that runs them: whether a fight is on, where the two grids and the
// camera are, where projectiles go, and the camera shake of a rocket's blast. The game controller answers;
// the rules name only this, so they need nothing of the layers above them.
class FightStage {
  public:
    virtual ~FightStage() = default;

    // From the press of the start button until the level is cleared for the next one.
    virtual bool fightRunning() const = 0;
    // The player's grid (ally) or the enemy's; null before the scene has one.
    virtual GameObject* grid(bool ally) const = 0;
    virtual GameObject* mainCamera() const = 0;
    // The container projectiles are made in; null puts them at the scene's root.
    virtual GameObject* projectileContainer() const = 0;
    // The last fight was lost and the level is being replayed.
    virtual bool lastFightLost() const = 0;
    // The game scene itself is going (its controller's object is being destroyed).
    virtual bool closing() const = 0;
    virtual void shakeCam() = 0;
};
