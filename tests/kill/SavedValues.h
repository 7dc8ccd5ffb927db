#pragma once
#include <cstdint>
#include <optional>
#include <string>

class GameController;
class PrefStore;

// What the kill test watches: the stored values a purchase, a merge, a payment and a won level change,
// each absent or its value. They are read two ways: from the store, and from the game's own fields that the
// store mirrors, which hold what the player was shown.
struct SavedValues {
    std::optional<int32_t> savedLevel, gold, meleeCreate, fireCreate, meleeMaxUp, fireMaxUp, currentRockets;
    std::optional<std::string> myarmy;
    std::optional<int32_t> spentGold;  // the sales' ledger, stored from the first sale on

    static SavedValues of(const PrefStore& store);
    // The game's fields, with a key the store lacks shown as absent where the field holds that key's default
    // (what a reader of the absent key gets). Only once the controller has started.
    static SavedValues of(const GameController& gm, const SavedValues& stored);

    bool operator==(const SavedValues&) const = default;
    // One line, "savedLevel=3 gold=150 ... myarmy={...}", a dash for an absent key; " spentGold=N" at the
    // end once a sale has stored it.
    std::string line() const;
};
