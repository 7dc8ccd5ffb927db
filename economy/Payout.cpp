#include "economy/Payout.h"

#include <string>

#include "army/CharacterManager.h"
#include "economy/GoldManager.h"
#include "game/PermData.h"
#include "game/Prefs.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

void Payout::pay(const Reward& reward) {
    if (paysGold(reward.kind)) {
        payGold(reward);
        setActiveIfWired(goldEffect, true);
        rewardPaid.emit(reward);
        return;
    }
    int32_t placed = placeFighters(reward);
    if (placed > 0) rewardPaid.emit(Reward{reward.kind, placed});
}

// A victory's gold and the level it wins are one step in the store, so that a kill in the second before the
// next level is built never leaves the won level to be paid again. The level moves on in memory and on
// screen with nextLevel, a second later; the other payments are one write each.
void Payout::payGold(const Reward& reward) {
    GoldManager& account = wired(gold, "goldManager");
    if (reward.kind != RewardKind::victoryGold) {
        account.increaseGold(reward.amount);
        return;
    }
    auto step = Prefs::of(engine()).batch();
    account.increaseGold(reward.amount);
    if (permData) permData->storeNextLevel();
}

// First-level fighters of the reward's family; a grid filled meanwhile takes what fits, and only those
// count as bought. The counter and the fighters in the saved army land together.
int32_t Payout::placeFighters(const Reward& reward) {
    CharacterManager& fighters = wired(army, "charManager");
    const bool melee = reward.kind == RewardKind::meleeFighters;
    auto purchase = Prefs::of(engine()).batch();
    int32_t placed = 0;
    for (int32_t i = 0; i < reward.amount && fighters.hasFreeCell(true); ++i) {
        fighters.generateChar(0, true, melee, 1.0f);
        ++placed;
    }
    if (placed < reward.amount)
        Log::write("*** no free cell on the grid: " + std::to_string(placed) + " of " +
                   std::to_string(reward.amount) + " fighters placed");
    if (placed == 0) return 0;
    if (melee)
        fighters.increaseMeleeCreate(placed);
    else
        fighters.increaseFireCreate(placed);
    fighters.saveCurrentArmy();
    return placed;
}
