#include "SavedValues.h"

#include "army/ArmyManager.h"
#include "army/RecordJson.h"
#include "battle/RocketManager.h"
#include "economy/FighterSale.h"
#include "economy/GoldManager.h"
#include "flow/GameController.h"
#include "game/PlayerSettings.h"
#include "platform/store/PrefStore.h"
#include "services/RemoteSettings.h"

namespace {

std::optional<int32_t> storedInt(const PrefStore& store, const char* key) {
    if (!store.has(key)) return std::nullopt;
    return store.getInt(key);
}

// The field as the store would hold it: absent when the store lacks the key and the field has its default.
std::optional<int32_t> mirrored(int32_t field, const std::optional<int32_t>& stored,
                                std::optional<int32_t> defaultValue) {
    if (!stored && defaultValue && field == *defaultValue) return std::nullopt;
    return field;
}

std::string shown(const std::optional<int32_t>& value) {
    return value ? std::to_string(*value) : "-";
}

}  // namespace

SavedValues SavedValues::of(const PrefStore& store) {
    SavedValues v;
    v.savedLevel = storedInt(store, "savedLevel");
    v.gold = storedInt(store, "gold");
    v.meleeCreate = storedInt(store, "meleeCreate");
    v.fireCreate = storedInt(store, "fireCreate");
    v.meleeMaxUp = storedInt(store, "meleeMaxUp");
    v.fireMaxUp = storedInt(store, "fireMaxUp");
    v.currentRockets = storedInt(store, "currentRockets");
    if (store.has("myarmy")) v.myarmy = store.getString("myarmy");
    v.spentGold = storedInt(store, "spentGold");
    return v;
}

SavedValues SavedValues::of(const GameController& gm, const SavedValues& stored) {
    SavedValues v;
    v.savedLevel = mirrored(gm.managers().playerSettings->savedLevel(), stored.savedLevel, 1);
    v.gold = mirrored(gm.managers().goldManager->balance(), stored.gold,
                      RemoteSettings::getData(gm.engine(), RemoteKey::goldstart));
    const ArmyManager& army = *gm.managers().armyManager;
    v.meleeCreate = mirrored(army.stock(FamilyId::melee).created, stored.meleeCreate, 1);
    v.fireCreate = mirrored(army.stock(FamilyId::ranged).created, stored.fireCreate, 1);
    v.meleeMaxUp = mirrored(army.stock(FamilyId::melee).maxUp, stored.meleeMaxUp, 0);
    v.fireMaxUp = mirrored(army.stock(FamilyId::ranged).maxUp, stored.fireMaxUp, 0);
    // The stock's default is a remote setting: a stock not stored yet is whatever it is.
    v.currentRockets =
        stored.currentRockets ? std::optional<int32_t>(gm.managers().rocketManager->stock()) : std::nullopt;
    // The army as last saved or loaded; nothing of it before the first.
    if (stored.myarmy || !army.currentArmyData().empty())
        v.myarmy = RecordJson::toJson(army.currentArmyData());
    // The ledger lives in memory until a sale stores it.
    const FighterSale* sale = gm.gameObject().getComponent<FighterSale>();
    if (stored.spentGold && sale) v.spentGold = static_cast<int32_t>(sale->unpaid());
    return v;
}

std::string SavedValues::line() const {
    return "savedLevel=" + shown(savedLevel) + " gold=" + shown(gold) + " meleeCreate=" + shown(meleeCreate) +
           " fireCreate=" + shown(fireCreate) + " meleeMaxUp=" + shown(meleeMaxUp) +
           " fireMaxUp=" + shown(fireMaxUp) + " currentRockets=" + shown(currentRockets) +
           " myarmy=" + (myarmy ? *myarmy : "-") + (spentGold ? " spentGold=" + shown(spentGold) : "");
}
