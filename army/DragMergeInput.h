#pragma once
#include "platform/engine/Ref.h"

class Fighter;
class ArmyHost;
class GameObject;

// The army manager's per-frame input step while the player prepares: a finger held on a player fighter picks
// it up, the fighter follows the finger, and letting go merges it with an equal fighter (the cell-entry rules
// found the partner) or sends it back to the cell it belongs to. The held state is holding() and current().
// Main thread only; driven by the army manager's update.
class DragMergeInput {
  public:
    // Distance from the camera at which a held fighter follows the finger, world units.
    static constexpr float dragDistance = 5.0f;

    explicit DragMergeInput(ArmyHost& army) : army_(army) {}

    // Pick-up, drag and release, in this order, each on the state the previous one left.
    void step();
    // A finger holds a player fighter (current()).
    bool holding() const { return holding_; }
    GameObject* current() const { return current_.get(); }

  private:
    void pickUp();
    void dragHeld();
    void release();
    void mergeHeld(Fighter& held);
    void returnHeld(Fighter& held);
    void mergeInto(Fighter& held, GameObject* cell);

    ArmyHost& army_;
    Ref<GameObject> current_;
    bool holding_ = false;
};
