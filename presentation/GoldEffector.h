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

    std::vector<GameObject*> golds;  // spread points: the object's children from the second on
    GameObject* centerpoint = nullptr;
    GameObject* flyArea = nullptr;  // at the gold counter
    std::shared_ptr<Sequence> seq;
    bool point = false;  // coins of scale 1.2 instead of 1
    // Collaborators, handed over by the scene's builder.
    const Template* goldTemplate = nullptr;  // a coin
    const Template* goldBurst = nullptr;     // its burst at the counter
    GoldManager* gold = nullptr;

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

    int coinsMade_ = 0, coinsArrived_ = 0;
    int32_t counterFrom_ = 0;
};
