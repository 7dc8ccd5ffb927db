#include "economy/Payout.h"

#include <string>

#include "army/ArmyManager.h"
#include "economy/GoldManager.h"
#include "game/PlayerSettings.h"
#include "game/Prefs.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// Each kind is named here, so that a new one is paid on purpose, not by a default.
void Payout::pay(const Reward& reward) {
    switch (reward.kind) {
        case RewardKind::victoryGold:
            payGold(reward, true);
            return;
        case RewardKind::defeatGold:
        case RewardKind::offlineGold:
            payGold(reward, false);
            return;
        case RewardKind::fighters:
            payFighters(reward);
            return;
    }
}

// A victory's gold and the level it wins are one step in the store, so that a kill in the second before the
// next level is built never leaves the won level to be paid again. The level moves on in memory and on
// screen with nextLevel, a second later; the other gold payments are one write each.
void Payout::payGold(const Reward& reward, bool withNextLevel) {
    GoldManager& account = wired(gold_, "goldManager");
    if (withNextLevel) {
        auto step = Prefs::of(engine()).batch();
        account.increaseGold(reward.amount);
        if (data_) data_->storeNextLevel();
    } else {
        account.increaseGold(reward.amount);
    }
    setActiveIfWired(goldEffect_, true);
    rewardPaid.emit(reward);
}

void Payout::payFighters(const Reward& reward) {
    int32_t placed = placeFighters(reward.amount, reward.family);
    if (placed > 0) rewardPaid.emit(Reward{reward.kind, placed, reward.family});
}

// First-level fighters of the reward's family; a grid filled meanwhile takes what fits, and only those
// count as bought. The counter and the fighters in the saved army land together.
int32_t Payout::placeFighters(int32_t count, FamilyId family) {
    ArmyManager& fighters = wired(army_, "charManager");
    auto purchase = Prefs::of(engine()).batch();
    int32_t placed = 0;
    for (int32_t i = 0; i < count && fighters.hasFreeCell(true); ++i) {
        fighters.generateChar(0, true, family, 1.0f);
        ++placed;
    }
    if (placed < count)
        Log::write("*** no free cell on the grid: " + std::to_string(placed) + " of " +
                   std::to_string(count) + " fighters placed");
    if (placed == 0) return 0;
    fighters.increaseCreate(family, placed);
    fighters.saveCurrentArmy();
    return placed;
}
