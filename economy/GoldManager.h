#pragma once
#include <array>
#include <cstdint>

#include "army/FighterFamily.h"

#include "platform/engine/Component.h"

class ArmyManager;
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
    // Where the balance and the prices are shown: the gold counter and each family's gold-button label
    // (nullptr: not shown).
    struct Labels {
        Text* counter = nullptr;
        std::array<Text*, familyCount> prices{};
    };

    // Collaborators, handed over by the scene's builder: the army manager holds the purchase counters.
    void wire(const ArmyManager* army) { army_ = army; }
    void showOn(const Labels& labels) { labels_ = labels; }

    int32_t balance() const { return gold_; }
    int32_t cost(FamilyId family) const { return costs_[indexOf(family)]; }
    const Text* counter() const { return labels_.counter; }
    const Text* priceLabel(FamilyId family) const { return labels_.prices[indexOf(family)]; }
    // The payments the last getLevelEndEarn / getLevelFailEarn worked out (100 and 50 before the first).
    int32_t victoryEarn() const { return victoryEarn_; }
    int32_t failEarn() const { return failEarn_; }

    void init();
    void setCosts();
    void setText();
    void setButtonTexts();
    // The family's fighter can't be paid with gold: its button offers the advertisement instead.
    bool isAd(FamilyId family) const { return gold_ < cost(family); }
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

    int32_t& costOf(FamilyId family) { return costs_[indexOf(family)]; }

    const ArmyManager* army_ = nullptr;
    Labels labels_;
    int32_t gold_ = 50;
    int32_t victoryEarn_ = 100;
    int32_t failEarn_ = 50;
    Prices costs_ =
        filled(50);  // the next fighter's price, per family (until setCosts reads the step in force)
    int64_t paymentFrame_ = -1;  // frame of the last increase
    int32_t balanceBeforePayment_ = 0;
};
