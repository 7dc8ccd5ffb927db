#include "economy/FighterSale.h"

#include <algorithm>
#include <cstdint>

#include "army/ArmyManager.h"
#include "army/CatalogueEntry.h"
#include "economy/GoldManager.h"
#include "game/Prefs.h"
#include "game/Wiring.h"
#include "platform/engine/Engine.h"
#include "services/RemoteSettings.h"

namespace {

// 2^position purchases make a fighter at that position; past 2^30 the counter can't hold more anyway.
int64_t purchasesBehind(int32_t position) {
    return int64_t{1} << std::clamp(position, 0, 30);
}

}  // namespace

SaleQuote FighterSale::quote(int32_t counter, int32_t position, int32_t step, int64_t unpaid) {
    const int64_t rolledBack = std::clamp<int64_t>(purchasesBehind(position), 0, int64_t{counter} - 1);
    // The purchases rolled back were made at counters counter-rolledBack .. counter-1, each at its counter
    // times the step.
    const int64_t first = int64_t{counter} - rolledBack, last = int64_t{counter} - 1;
    // Counters below 2^31 keep the sum of counters below 2^61; times the step it may pass 2^63, where it
    // stops (far above anything a sale can pay).
    const int64_t counters = (first + last) * rolledBack / 2;
    const int64_t perStep = std::max<int64_t>(step, 0);
    const int64_t cost = perStep != 0 && counters > INT64_MAX / perStep ? INT64_MAX : counters * perStep;
    const int64_t paid = std::clamp<int64_t>(std::min(cost / 2, unpaid), 0, INT32_MAX);
    return {static_cast<int32_t>(rolledBack), static_cast<int32_t>(paid)};
}

void FighterSale::awake() {
    Prefs prefs = Prefs::of(engine());
    stored_ = prefs.has(PrefKey::spentGold);
    unpaid_ = stored_ ? prefs.getIntWithin(PrefKey::spentGold, 0, 0, INT32_MAX) : 0;
}

SaleQuote FighterSale::quoteFor(const CatalogueEntry& record) const {
    if (record.isRocket) return {};
    const ArmyManager& fighters = wired(army, "charManager");
    const int32_t position = positionOf(record.id, familyOf(record.family));
    return quote(fighters.stock(record.family).created, position,
                 RemoteSettings::getData(engine(), RemoteKey::pricestep), unpaid_);
}

void FighterSale::recordPurchase(int32_t price) {
    unpaid_ = std::clamp<int64_t>(unpaid_ + std::max(price, 0), 0, INT32_MAX);
    if (stored_) storeLedger();
}

bool FighterSale::sell(GameObject& fighter, const CatalogueEntry& record) {
    if (record.isRocket) return false;
    ArmyManager& fighters = wired(army, "charManager");
    GoldManager& account = wired(gold, "goldManager");
    const SaleQuote q = quoteFor(record);
    const FamilyId family = record.family;
    {
        // The fighter leaving the saved army, the counter, the gold and the ledger land together: a kill
        // never leaves a fighter sold without its payment, or paid for and still there.
        auto step = Prefs::of(engine()).batch();
        fighters.destroyChar(&fighter);
        fighters.increaseCreate(family, -q.purchases);
        account.increaseGold(q.gold);
        unpaid_ -= q.gold;
        stored_ = true;
        storeLedger();
        fighters.saveCurrentArmy();
    }
    account.setButtonTexts();
    sold.emit(q);
    return true;
}

void FighterSale::storeLedger() {
    Prefs::of(engine()).setInt(PrefKey::spentGold, static_cast<int32_t>(unpaid_));
}
