#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/PrefKey.h"

// The fighter families, one row each. Everything that differs between a close-combat fighter and a ranged one
// apart from its drawing and its behaviour code is a field of its row: where its records come from, how its
// ids are numbered, what its purchase counter and best level are stored as, what its purchase buttons and
// cards are called. The names in a row are what the store, the scene and the content files hold, so they
// never change. A new family is a new row (and its FamilyId), its drawing and its behaviour.
enum class FamilyId : uint8_t { melee, ranged };

// How a family's fighters fight; the behaviour component picks its code by this.
enum class FightStyle : uint8_t {
    strike,  // walks up to its target and strikes it: one blow deals the record's attack
    volley,  // stands in its cell and fires volleys: one projectile deals attack / barrels
};

struct FighterFamily {
    FamilyId id;
    std::string_view name;          // stem of the code's and the scene's names: "melee", "fire"
    std::string_view contentKey;    // its section of the unit catalogue file
    std::string_view templateStem;  // its templates are this followed by the level, counted from 1
    std::string_view logName;       // how the console lines name it
    int32_t idBase;                 // a record's id is idBase + its catalogue position
    bool storedFlag;                // the saved army's "isMelee" for this family
    PrefKey createKey;              // the purchase counter, 1 at first start
    PrefKey maxUpKey;               // the best id reached by merging, 0 at first start
    std::string_view buttonName;    // the purchase buttons: this, followed by "Gold" and "Ad"
    std::string_view costName;      // the price's field in the game's state
    std::string_view cardStem;      // its cards in the card area: this followed by the level, from 1
    std::string_view colorKey;      // the colour of its gold button in the interface file
    int32_t adRewardType;           // the ad manager's reward type of its rewarded-ad purchase
    FightStyle style;
};

// Rows in FamilyId order.
inline constexpr auto fighterFamilies = std::to_array<FighterFamily>({
    {FamilyId::melee, "melee", "melee", "melee", "melee", 0, true, PrefKey::meleeCreate, PrefKey::meleeMaxUp,
     "meleeButton", "meleeCost", "meleeCard", "melee", 1, FightStyle::strike},
    {FamilyId::ranged, "fire", "ranged", "ranged", "ranged", 1000, false, PrefKey::fireCreate,
     PrefKey::fireMaxUp, "fireButton", "fireCost", "fireCard", "fire", 2, FightStyle::volley},
});

inline constexpr size_t familyCount = fighterFamilies.size();

constexpr bool rowsInIdOrder() {
    for (size_t i = 0; i < familyCount; ++i)
        if (static_cast<size_t>(fighterFamilies[i].id) != i) return false;
    return true;
}
static_assert(rowsInIdOrder(), "each family's row sits at its FamilyId");

constexpr size_t indexOf(FamilyId id) {
    return static_cast<size_t>(id);
}

constexpr const FighterFamily& familyOf(FamilyId id) {
    return fighterFamilies[indexOf(id)];
}

// The family a saved entry names: among the families with its stored flag, the one with the highest id base
// not above the id; the lowest-based one when the id lies below them all (the loader then clamps it to that
// family's first level).
constexpr const FighterFamily& familyOfStored(bool storedFlag, int32_t charId) {
    const FighterFamily* holder = nullptr;
    const FighterFamily* lowest = nullptr;
    for (const FighterFamily& f : fighterFamilies) {
        if (f.storedFlag != storedFlag) continue;
        if (!lowest || f.idBase < lowest->idBase) lowest = &f;
        if (f.idBase <= charId && (!holder || f.idBase > holder->idBase)) holder = &f;
    }
    if (holder) return *holder;
    return lowest ? *lowest : fighterFamilies[0];
}

// The family whose row has this name, or nullptr.
constexpr const FighterFamily* familyNamed(std::string_view name) {
    for (const FighterFamily& f : fighterFamilies)
        if (f.name == name) return &f;
    return nullptr;
}

// Ids and positions: a record's level is its position in its family's catalogue, counted from 0.
constexpr int32_t positionOf(int32_t id, const FighterFamily& f) {
    return id - f.idBase;
}
constexpr int32_t idOf(int32_t position, const FighterFamily& f) {
    return position + f.idBase;
}
// The last level can't be merged: position >= catalogue length - 1.
constexpr bool isLastLevel(int32_t id, const FighterFamily& f, int32_t catalogueLength) {
    return positionOf(id, f) >= catalogueLength - 1;
}
