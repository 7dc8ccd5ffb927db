#pragma once
#include <cstdint>

// How ids encode kind and level: a melee id is the position in the melee catalogue, a ranged id is 1000 plus
// the position in the ranged catalogue.
class UnitCatalogue {
  public:
    static constexpr int32_t fireOffset = 1000;
    static int32_t position(int32_t id, bool isMelee) { return isMelee ? id : id - fireOffset; }
    static int32_t idOf(int32_t position, bool isMelee) { return isMelee ? position : position + fireOffset; }
    // The last level can't be merged: position >= catalogue length - 1.
    static bool isLastLevel(int32_t id, bool isMelee, int32_t catalogueLength) {
        return position(id, isMelee) >= catalogueLength - 1;
    }
};
