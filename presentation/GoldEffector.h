#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Vec3.h"

class GoldManager;
class Sequence;
struct Template;

// The coin fly effect, on the game controller's coin effect object: each time the object is enabled, one
// coin per spread point springs out from the centre point, spreads to its point, rests a moment and flies
// to the gold counter, where it leaves a small burst; 1.5 s after the start the object switches itself off.
// Paying code adds the gold and then enables the object; an activation while it plays changes nothing.
//
// The object lives on the interface canvas above the panels, so the coins fly over a dimmed panel. The
// counter shows the balance from before the payment until the first coin arrives and counts up with each
// arrival; the last one shows the balance.
class GoldEffector : public Component {
  public:
    static constexpr float spreadTime = 0.3f;  // centre to spread point
    static constexpr float flyTime = 0.3f;     // spread point to the counter
    static constexpr float lifetime = 1.5f;    // from the start to the object switching itself off

    // Set once by the effect's builder: where the coins fly (a spot at the gold counter), and coins of
    // scale 1.2 instead of 1.
    void flyTo(GameObject* counterSpot, bool largeCoins) {
        counterSpot_ = counterSpot;
        largeCoins_ = largeCoins;
    }
    // Collaborators, handed over by the scene's builder: the account whose counter the coins fill, a coin
    // and its burst at the counter.
    void wire(GoldManager* gold, const Template* coin, const Template* coinBurst) {
        gold_ = gold;
        coinTemplate_ = coin;
        coinBurst_ = coinBurst;
    }

    // The spread points, one coin each: the object's children from the second on.
    size_t spreadPointCount() const { return spreadPoints_.size(); }
    const GameObject* counterSpot() const { return counterSpot_; }
    Routine waitAndDo(float time, std::function<void()> call);
    // Coins made by this effect that are still there.
    int coinsInFlight() const;

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void launchCoins();
    void flyOn(GameObject& coin, float coinScale);
    void burstAtCounter();
    void arrive();
    // The world position a child of this object takes to be drawn where target is drawn: transforms leave
    // out the anchors of the widgets above the target, so its own world position is not that place. This
    // object is neither scaled nor turned on its canvas.
    Vec3 spotOf(const GameObject& target) const;

    std::vector<GameObject*> spreadPoints_;
    GameObject* centre_ = nullptr;
    GameObject* counterSpot_ = nullptr;
    std::shared_ptr<Sequence> sequence_;
    bool largeCoins_ = false;
    const Template* coinTemplate_ = nullptr;
    const Template* coinBurst_ = nullptr;
    GoldManager* gold_ = nullptr;
    int coinsMade_ = 0, coinsArrived_ = 0;
    int32_t counterFrom_ = 0;
};
