#pragma once
#include <array>
#include <cstdint>

#include "army/FighterFamily.h"

#include "platform/engine/Component.h"

class CharacterManager;
class RemoteConfigService;
class Text;

// The player's gold: balance, one fighter price per family from its purchase counter, the level-end payments.
// Its numbers (the first run's balance, the price step, the payments' floors, thresholds and divisors) are
// remote settings, read each time they are used.
// A component of the game controller's object; init runs once at start-up, after the army manager's init.
// The balance is stored under "gold" in the same call that changes it.
class GoldManager : public Component {
  public:
    using Prices = std::array<int32_t, familyCount>;

    std::array<Text*, familyCount> buttonGoldTexts{};  // each family's gold-button price label
    Text* goldText = nullptr;
    const CharacterManager* army = nullptr;  // the purchase counters; handed over by the scene's builder
    int32_t gold = 50;
    int32_t victoryEarn = 100;
    int32_t failEarn = 50;
    Prices costs =
        filled(50);  // the next fighter's price, per family (until setCosts reads the step in force)

    int32_t& cost(FamilyId family) { return costs[indexOf(family)]; }
    int32_t cost(FamilyId family) const { return costs[indexOf(family)]; }
    Text*& buttonGoldText(FamilyId family) { return buttonGoldTexts[indexOf(family)]; }

    void init();
    void setCosts();
    void setText();
    void setButtonTexts();
    // The family's fighter can't be paid with gold: its button offers the advertisement instead.
    bool isAd(FamilyId family) const { return gold < cost(family); }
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

    // The payments for given prices, by the floors, thresholds and divisors in force in remote (the
    // game's remote settings; nullptr: the built-in ones).
    static int32_t victoryPayment(const Prices& prices, RemoteConfigService* remote);
    static int32_t defeatPayment(const Prices& prices, RemoteConfigService* remote);

  private:
    static constexpr Prices filled(int32_t value) {
        Prices p{};
        for (int32_t& v : p) v = value;
        return p;
    }

    int64_t paymentFrame_ = -1;  // frame of the last increase
    int32_t balanceBeforePayment_ = 0;
};
