#pragma once
#include <cstdint>

#include "platform/engine/Component.h"

class CharacterManager;
class Text;

// The player's gold: balance, fighter prices from the purchase counters, the level-end payments. Its numbers
// (the first run's balance, the price step, the payments' floors, thresholds and divisors) are remote
// settings, read each time they are used.
// A component of the game controller's object; init runs once at start-up, after the army manager's init.
// The balance is stored under "gold" in the same call that changes it.
class GoldManager : public Component {
  public:
    Text* meleeButtonGoldText = nullptr;
    Text* fireButtonGoldText = nullptr;
    Text* goldText = nullptr;
    const CharacterManager* army = nullptr;  // the purchase counters; handed over by the scene's builder
    int32_t gold = 50;
    int32_t victoryEarn = 100;
    int32_t failEarn = 50;
    int32_t meleeCost = 50;
    int32_t fireCost = 50;

    void init();
    void setCosts();
    void setText();
    void setButtonTexts();
    bool isMeleeAd() const { return gold < meleeCost; }
    bool isFireAd() const { return gold < fireCost; }
    void saveGold();
    void increaseGold(int32_t val);
    void decreaseGold(int32_t val);
    int32_t getLevelEndEarn();
    int32_t getLevelFailEarn();

    // The balance before the first payment of the current frame, or the balance itself when nothing was
    // paid in this frame. A paying choice adds the gold and then starts the coin effect, which counts the
    // counter up from here as its coins arrive.
    int32_t balanceBeforePayment() const;
    // Writes a figure on the counter without touching the balance; setText() shows the balance again.
    void showOnCounter(int32_t value);

    // The payments for given prices, by the floors, thresholds and divisors in force.
    static int32_t victoryPayment(int32_t meleePrice, int32_t firePrice);
    static int32_t defeatPayment(int32_t meleePrice, int32_t firePrice);

  private:
    int64_t paymentFrame_ = -1;  // frame of the last increase
    int32_t balanceBeforePayment_ = 0;
};
