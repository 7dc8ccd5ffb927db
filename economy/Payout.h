#pragma once
#include <cstdint>

#include "army/FighterFamily.h"
#include "economy/Reward.h"
#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"

class ArmyManager;
class GoldManager;
class PlayerSettings;

// The one way the game pays a reward. In this order: the payment's store step (a victory's gold together
// with the next level, a fighter reward's fighters together with their counter and the saved army), the
// coin effect of a gold reward, then the announcement that the reward was paid. Whoever cares (the prize
// and appear sounds) listens instead of every paying place calling it.
class Payout : public Component {
  public:
    // Collaborators, handed over by the scene's builder; goldEffect is the coin fly, played each time it is
    // activated.
    void wire(GoldManager* gold, ArmyManager* army, PlayerSettings* data, GameObject* goldEffect) {
        gold_ = gold;
        army_ = army;
        data_ = data;
        goldEffect_ = goldEffect;
    }

    // Heard after the store step and the coin effect, with what was paid: a fighter reward on a grid that
    // had room for fewer fighters carries the number placed, and one with none placed is not announced.
    Signal<Reward> rewardPaid;

    void pay(const Reward& reward);

  private:
    void payGold(const Reward& reward, bool withNextLevel);
    void payFighters(const Reward& reward);
    // How many of count first-level fighters found a cell.
    int32_t placeFighters(int32_t count, FamilyId family);

    GoldManager* gold_ = nullptr;
    ArmyManager* army_ = nullptr;
    PlayerSettings* data_ = nullptr;
    GameObject* goldEffect_ = nullptr;
};
