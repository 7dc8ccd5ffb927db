#pragma once
#include <functional>
#include <utility>

#include "army/FighterDropTarget.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class FighterSale;
class GameButtonManager;
class Text;

// The sell spot: while the player holds one of their fighters it lies over the purchase buttons and shows
// what selling that fighter pays; letting the fighter go on it sells it (FighterSale). It is drawn when a
// fighter is taken up and removed when it is let go, so the interface holds no "sellSpot" otherwise. Not
// offered for a rocket, nor while a tutorial hand of the first level shows how to merge or fight.
// The spot stands in for the purchase buttons while it shows, so it takes the same place.
// A component of the bottom bar's object; main thread only.
class SellSpot : public Component, public FighterDropTarget {
  public:
    // What the spot works with, handed over by the scene's builder.
    struct Collaborators {
        FighterSale* sale = nullptr;
        GameButtonManager* buttons = nullptr;  // shows the new prices after a sale
        GameObject* tutorialHand = nullptr;
        GameObject* tutorialHand2 = nullptr;
        // Draws the spot under the given parent and returns it; its amount is the Text named
        // "sellSpotAmount".
        std::function<GameObject*(GameObject& parent)> draw;
    };
    void wire(Collaborators with) { with_ = std::move(with); }

    void heldUp(GameObject& fighter) override;
    bool takes(GameObject& fighter, Vec2 screen) override;
    void letGo() override;
    GameObject* shown() const { return spot_.get(); }

  protected:
    // The spot swells while the finger is over it: the fighter under the finger is hidden by the
    // interface there, so the spot itself shows that letting go now sells.
    void update() override;

  private:
    bool tutorialShowing() const;

    Collaborators with_;
    Ref<GameObject> spot_;
};
