#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

class ArmyManager;
class Text;

// The player's rocket stock, kept under "currentRockets", its counter text on the rocket button, and the
// button's action that spends one rocket to place it on a free cell of the player's grid. Lives on the game
// controller's object; init() is called once by the controller's start-up.
class RocketManager : public Component {
  public:
    // Collaborators, handed over by the scene's builder: the army places the rockets, counter (may be absent)
    // shows the stock.
    void wire(ArmyManager* army) { army_ = army; }
    void showOn(Text* counter) { text_ = counter; }
    int32_t stock() const { return currentRockets_; }
    // A rocket was bought from the stock and placed (the stock and its text already show it).
    Signal<> rocketPlaced;

    // The stored stock, or the remote "rocketstartup" when none is stored yet.
    void init();
    void setText();
    void save();
    void increaseRocket(int32_t val);
    void decreaseRocket();
    // Nothing with an empty stock; nothing spent when no cell is free.
    void buttonAction();

  private:
    int32_t currentRockets_ = 0;
    Text* text_ = nullptr;
    ArmyManager* army_ = nullptr;
};
