#pragma once
#include <cstdint>

#include "army/FighterFamily.h"

// What a paying place gives: a kind and an amount. Gold kinds pay `amount` gold; fighter kinds place
// `amount` first-level fighters of their family on the player's grid. Every reward is paid through the
// Payout, which also says what each kind stores with it.
enum class RewardKind : uint8_t {
    victoryGold,  // a won level: stored together with the next level
    defeatGold,   // a lost level
    offlineGold,  // the gift for the time away
    fighters,     // a purchase button's rewarded ad: first-level fighters of the reward's family
};

struct Reward {
    RewardKind kind;
    int32_t amount;
    FamilyId family = FamilyId::melee;  // whose fighters a fighter reward places; unused by gold

    bool operator==(const Reward&) const = default;
};

// Gold rewards fly coins to the counter and ring the prize; fighter rewards stand on the grid.
constexpr bool paysGold(RewardKind kind) {
    switch (kind) {
        case RewardKind::victoryGold:
        case RewardKind::defeatGold:
        case RewardKind::offlineGold:
            return true;
        case RewardKind::fighters:
            return false;
    }
    return false;
}
